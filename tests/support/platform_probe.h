// What tests and the frame benchmark read of the platform layer beyond
// what the game asks of it, reached through its record of state.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace probe {

// The 800 x 600 window with its context current and its 16-bit depth
// buffer, shown, without the game's window procedure; nothing when any
// step fails. close_test_window undoes it.
platform::Window* open_test_window();
void close_test_window();
// The test window's device context, while it is open.
platform::DeviceContext* test_dc();

// True while the display is switched to the game's mode or the window
// fills it: what every way out must give back.
bool holds_display();

// True once the platform layer has found the window destroyed by another
// client, read without polling for events.
bool window_found_gone();

// Draws every frame at the game's size and stretches it over the picture,
// as where the driver takes no frame of the picture's size; for comparing
// the two. Set before the window is shown.
void draw_stretched(bool stretched);

// RGB bytes of the frame being drawn, in window pixels, rows from the top
// of the window down.
std::vector<uint8_t> read_pixels(int32_t x, int32_t y, int32_t width, int32_t height);
// RGB bytes of the whole frame being drawn, in frame pixels (more than the
// window's where the picture fills a larger screen), rows from the top.
std::vector<uint8_t> read_frame_pixels();
// Depth bits of the buffer frames are drawn with.
int32_t depth_bits();
// The swap interval the driver accepted: -1 adaptive, 1 every refresh, 0
// unpaced.
int32_t swap_interval();

}  // namespace probe
