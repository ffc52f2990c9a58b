#include <emscripten/html5.h>

#include <cmath>

#include "platform/clock.h"

namespace platform {

// The page's monotonic clock starts with the page, so every load would
// seed the first puzzle from nearly the same count; the wall clock differs
// from load to load.
uint32_t tick_count() { return static_cast<uint32_t>(static_cast<uint64_t>(std::floor(emscripten_date_now()))); }

}  // namespace platform
