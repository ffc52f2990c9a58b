// Where the game's frame lands on a screen of another size, and which frame
// pixel a pointer on that screen points at. Plain arithmetic, so that the
// mapping can be checked without a display.
#pragma once

#include <cstdint>

namespace platform {

// A rectangle of screen pixels, from the top left.
struct ScreenRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The largest rectangle of the frame's aspect that fits the screen, centred;
// what is left over on two sides are the bars.
ScreenRect presentation_rect(int32_t screen_width, int32_t screen_height, int32_t frame_width, int32_t frame_height);

// The frame pixel shown at screen pixel (x, y) when the frame is stretched
// over rect and every screen pixel takes the frame pixel under its centre.
// Pixels on the bars give positions outside the frame.
void screen_to_frame(const ScreenRect& rect, int32_t screen_height, int32_t frame_width, int32_t frame_height,
                     int32_t x, int32_t y, int32_t& frame_x, int32_t& frame_y);

// The screen pixel under the centre of pointer point (x, y), where the
// window measures window_width x window_height points and its drawable
// screen_width x screen_height pixels (more pixels than points on a
// scaled desktop).
void point_to_pixel(int32_t window_width, int32_t window_height, int32_t screen_width, int32_t screen_height, int32_t x,
                    int32_t y, int32_t& pixel_x, int32_t& pixel_y);

// The whole chain for a pointer: from point (x, y) of a window that
// measures window_width x window_height points, through the pixel of its
// drawable (drawable_width x drawable_height, more pixels than points on a
// scaled desktop), to the pixel of the frame_width x frame_height frame
// whose picture is presentation_rect of the drawable.
void point_to_frame(int32_t window_width, int32_t window_height, int32_t drawable_width, int32_t drawable_height,
                    int32_t frame_width, int32_t frame_height, int32_t x, int32_t y, int32_t& frame_x,
                    int32_t& frame_y);

}  // namespace platform
