// The whole screen as the X server holds it, read on a connection of the
// test's own (kept apart: the X11 headers' macros clash with the game's
// names).
#pragma once

#include <cstdint>
#include <vector>

// One value per pixel, rows from the top; empty without a display.
std::vector<uint32_t> screen_pixels();
