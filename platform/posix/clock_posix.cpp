#include <ctime>

#include "platform/clock.h"

namespace platform {

uint32_t tick_count() {
    // CLOCK_MONOTONIC counts from boot, so each launch gets a different seed.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace platform
