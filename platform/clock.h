// The system clock, apart from the window system so that the model and the
// command-line solver can use it without SDL.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since the system started.
uint32_t tick_count();

}  // namespace platform
