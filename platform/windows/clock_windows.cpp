#include <windows.h>

#include "platform/clock.h"

namespace platform {

// Milliseconds since the system started, wrapping after 49.7 days, as the
// generator's seed wants.
uint32_t tick_count() { return GetTickCount(); }

}  // namespace platform
