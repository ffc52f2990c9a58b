// What tests and the frame benchmark need of the platform layer beyond what
// the game asks of it: failing a set-up step on purpose, a window without
// the game's procedure, and reading back what was drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window.h"

namespace platform {

// Makes one named step of register_window_class .. set_pixel_format fail.
enum class WindowStep {
    None,
    RegisterClass,
    CreateWindow,
    ChoosePixelFormat,
    SetPixelFormat,
    CreateContext,
    MakeCurrent
};
void fail_step(WindowStep step);

// The 800 x 600 window with its context current and its 16-bit depth
// buffer, without the game's window procedure. Returns its device context,
// for swap_buffers, or nothing when any step fails; close_test_window
// undoes it.
DeviceContext* open_test_window();
void close_test_window();

// True while the display is switched to the game's mode or the window
// fills it: what every way out must give back.
bool holds_display();

// True once the platform layer has found the window destroyed by another
// client and queued the close, read without polling for events.
bool window_found_gone();

// Draws every frame at the game's size and stretches it over the picture,
// as where the driver takes no frame of the picture's size; for comparing
// the two. Set before the window is shown.
void draw_stretched(bool stretched);

// RGB bytes of the frame being drawn, in window pixels, rows from the top
// of the window down.
std::vector<uint8_t> read_pixels(int32_t x, int32_t y, int32_t width, int32_t height);
// Depth bits of the buffer frames are drawn with (16 once set_pixel_format
// succeeded).
int32_t depth_bits();
// The swap interval the driver accepted for the current context: -1
// adaptive, 1 every refresh, 0 unpaced.
int32_t swap_interval();

}  // namespace platform
