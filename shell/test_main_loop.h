// What tests and the frame benchmark read of the main loop.
#pragma once

#include <atomic>
#include <cstdint>

// Frames presented since start; tests read it from a thread of their own
// while the loop waits.
extern std::atomic<uint32_t> frames_drawn;
// Of those, the frames drawn and presented only where they changed.
extern std::atomic<uint32_t> frames_in_part;
