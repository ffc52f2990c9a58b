// What tests and the frame benchmark read of the main loop.
#pragma once

#include <cstdint>

// Frames presented since start.
extern uint32_t frames_drawn;
