#include "platform/presentation.h"

namespace platform {

namespace {

// Division rounding towards minus infinity, for pixels left of or above
// the picture.
int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The source pixel whose span holds the centre of destination pixel p, for
// a span of `size` source pixels stretched over `length` destination pixels
// from `start`: the pixel a nearest-sample stretch shows there.
int32_t source_pixel(int32_t p, int32_t start, int32_t length, int32_t size) {
    return static_cast<int32_t>(floor_div((2 * (static_cast<int64_t>(p) - start) + 1) * size, 2 * int64_t{length}));
}

}  // namespace

ScreenRect presentation_rect(int32_t screen_width, int32_t screen_height, int32_t frame_width, int32_t frame_height) {
    ScreenRect rect;
    if (screen_width <= 0 || screen_height <= 0 || frame_width <= 0 || frame_height <= 0) return rect;
    const int64_t sw = screen_width, sh = screen_height, fw = frame_width, fh = frame_height;
    if (sw * fh >= sh * fw) {
        rect.height = screen_height;
        rect.width = static_cast<int32_t>((2 * sh * fw + fh) / (2 * fh));
    } else {
        rect.width = screen_width;
        rect.height = static_cast<int32_t>((2 * sw * fh + fw) / (2 * fw));
    }
    rect.x = (screen_width - rect.width) / 2;
    rect.y = (screen_height - rect.height) / 2;
    return rect;
}

void screen_to_frame(const ScreenRect& rect, int32_t screen_height, int32_t frame_width, int32_t frame_height,
                     int32_t x, int32_t y, int32_t& frame_x, int32_t& frame_y) {
    if (rect.width <= 0 || rect.height <= 0) {
        frame_x = x;
        frame_y = y;
        return;
    }
    frame_x = source_pixel(x, rect.x, rect.width, frame_width);
    // GL stretches rows counted from the bottom; counting them the same way
    // keeps a centre that falls exactly on a row boundary on GL's side of it.
    const int32_t bottom = screen_height - rect.y - rect.height;
    const int32_t row_up = source_pixel(screen_height - 1 - y, bottom, rect.height, frame_height);
    frame_y = frame_height - 1 - row_up;
}

void point_to_pixel(int32_t window_width, int32_t window_height, int32_t screen_width, int32_t screen_height, int32_t x,
                    int32_t y, int32_t& pixel_x, int32_t& pixel_y) {
    if (window_width <= 0 || window_height <= 0 || screen_width <= 0 || screen_height <= 0) {
        pixel_x = x;
        pixel_y = y;
        return;
    }
    pixel_x = source_pixel(x, 0, window_width, screen_width);
    pixel_y = source_pixel(y, 0, window_height, screen_height);
}

void point_to_frame(int32_t window_width, int32_t window_height, int32_t drawable_width, int32_t drawable_height,
                    int32_t frame_width, int32_t frame_height, int32_t x, int32_t y, int32_t& frame_x,
                    int32_t& frame_y) {
    int32_t pixel_x = 0;
    int32_t pixel_y = 0;
    point_to_pixel(window_width, window_height, drawable_width, drawable_height, x, y, pixel_x, pixel_y);
    const ScreenRect rect = presentation_rect(drawable_width, drawable_height, frame_width, frame_height);
    screen_to_frame(rect, drawable_height, frame_width, frame_height, pixel_x, pixel_y, frame_x, frame_y);
}

}  // namespace platform
