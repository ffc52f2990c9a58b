// Which monitor the game fills, from what the system says of its monitors:
// plain arithmetic, so that the choice can be checked without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/presentation.h"

namespace platform {

// Bounds in desktop pixels; the name is the system's (an output's), empty
// where it gives none.
struct Monitor {
    ScreenRect bounds;
    std::string name;
};

// The pointer where it is known: before the game has a window a Wayland
// compositor tells nobody.
struct Pointer {
    bool known = false;
    int32_t x = 0;
    int32_t y = 0;
};

// The index of the monitor the game fills at start: the primary where the
// desktop names one (primary is its index, or -1), else the one under the
// pointer, else the one nearest it, else the first. Monitors without area
// do not count; -1 when none is left.
int32_t choose_monitor(const std::vector<Monitor>& monitors, int32_t primary, Pointer pointer);

// The game's monitor after the monitors changed: the one of the same name,
// else, where names are missing or shared, the one that kept the old top
// left corner (a change of mode keeps it); where it went away, a new choice
// as at start.
int32_t follow_monitor(const std::vector<Monitor>& monitors, const Monitor& previous, int32_t primary, Pointer pointer);

}  // namespace platform
