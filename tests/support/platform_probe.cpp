/*
 * Opens and tears down a real window for tests and reads back what was drawn in it, working
 * throughout on the one record that platform::backend() returns. Opening runs the platform layer's
 * steps in order, from video to the shown window, and closing puts most of that record back to its
 * defaults. The pixel readers need a current context and give an empty vector without one. They
 * share a helper that turns GL's bottom-up rows into top-down RGB.
 */
#include "tests/support/platform_probe.h"

#include <algorithm>

#include "platform/backend.h"

namespace probe {

namespace {

// Rows from the bottom, as GL counts them, turned top down.
std::vector<uint8_t> read_frame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t frame_height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    std::vector<uint8_t> rows(pixels.size());
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // The buffer holds rows of exactly width * 3 bytes. At an alignment of 4, a row of 5 pixels
    // would take 16 bytes instead of 15, skewing the copy and overrunning the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL wants the lowest row's distance from the bottom: 20 rows from y = 10 in a frame 600 high
    // start at 570. Nothing here binds a framebuffer, so the one already bound for reading is
    // read.
    glReadPixels(x, frame_height - y - height, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int32_t row = 0; row < height; ++row)
        std::copy_n(rows.begin() + static_cast<ptrdiff_t>(row * stride), stride,
                    pixels.begin() + static_cast<ptrdiff_t>((height - 1 - row) * stride));
    return pixels;
}

}  // namespace

platform::Window* open_test_window() {
    // Closing first lets a test open again without closing. A step that fails below leaves the
    // earlier ones in the record until the next close or open.
    close_test_window();
    if (!platform::start_video()) return nullptr;
    platform::Window* window = platform::create_window("The Zemb - Dudovado Dozuruv", 800, 600);
    if (!window) return nullptr;
    platform::DeviceContext* dc = platform::get_device_context(window);
    platform::Context* context = nullptr;
    if (platform::create_context(dc, context) != platform::ContextStep::Ready) return nullptr;
    platform::show_window(window);
    return window;
}

platform::DeviceContext* test_dc() {
    platform::DeviceContext& dc = platform::backend().device_context;
    return dc.taken ? &dc : nullptr;
}

// Everything but what the process keeps for good (handlers, the wake
// event) and the choice of a stretched frame, which a test makes first.
void close_test_window() {
    platform::Backend& bd = platform::backend();
    // Context and window are released before the record is overwritten, because their handles are
    // taken from it.
    platform::delete_context(&bd.context);
    if (bd.window.sdl) SDL_DestroyWindow(bd.window.sdl);
    const platform::ProcessState process = bd.process;
    const bool stretched = bd.frame.stretched;
    bd = platform::Backend{};
    bd.process = process;
    bd.frame.stretched = stretched;
}

bool holds_display() { return platform::backend().display_held; }

bool window_found_gone() { return platform::backend().window_gone; }

void draw_stretched(bool stretched) { platform::backend().frame.stretched = stretched; }

std::vector<uint8_t> read_pixels(int32_t x, int32_t y, int32_t width, int32_t height) {
    const platform::Backend& bd = platform::backend();
    if (!bd.current || width <= 0 || height <= 0) return {};
    const platform::Frame& frame = bd.frame;
    if (frame.framebuffer == 0) {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(bd.window.sdl, &w, &h);
        // The back buffer's contents are undefined after a swap, so pixels must be read before the
        // frame is presented.
        glReadBuffer(GL_BACK);
        return read_frame(x, y, width, height, h);
    }
    int32_t game_width = 0;
    int32_t game_height = 0;
    platform::client_size(const_cast<platform::Window*>(&bd.window), game_width, game_height);
    if (frame.width == game_width && frame.height == game_height) return read_frame(x, y, width, height, frame.height);
    // A frame drawn at more pixels than the window has: each window pixel
    // reads the frame pixel under its centre.
    const std::vector<uint8_t> all = read_frame(0, 0, frame.width, frame.height, frame.height);
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    auto sample = [](int32_t p, int32_t from, int32_t to) {
        // Scales the centre p + 1/2 in whole numbers, doubled to avoid the fraction: from 800 to
        // 1600, p = 0 gives 1 and p = 799 gives 1599. The 64-bit product cannot overflow at such
        // sizes.
        return static_cast<int32_t>((2 * int64_t{p} + 1) * to / (2 * int64_t{from}));
    };
    for (int32_t row = y; row < y + height; ++row) {
        // Clamping makes positions outside the window repeat the frame's edge pixels instead of
        // indexing outside the copy.
        const int32_t fy = std::clamp(sample(row, game_height, frame.height), 0, frame.height - 1);
        for (int32_t column = x; column < x + width; ++column) {
            const int32_t fx = std::clamp(sample(column, game_width, frame.width), 0, frame.width - 1);
            const size_t at = (static_cast<size_t>(fy) * static_cast<size_t>(frame.width) + fx) * 3;
            pixels.insert(pixels.end(), all.begin() + static_cast<ptrdiff_t>(at),
                          all.begin() + static_cast<ptrdiff_t>(at + 3));
        }
    }
    return pixels;
}

std::vector<uint8_t> read_frame_pixels() {
    const platform::Backend& bd = platform::backend();
    if (!bd.current || bd.frame.framebuffer == 0) return {};
    return read_frame(0, 0, bd.frame.width, bd.frame.height, bd.frame.height);
}

int32_t depth_bits() {
    const platform::Backend& bd = platform::backend();
    // The offscreen depth is a fixed answer, not a query; only the window's own buffer is asked
    // about, which needs a current context.
    if (bd.frame.framebuffer != 0) return 16;
    if (!bd.current) return 0;
    int depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    return depth;
}

int32_t swap_interval() { return platform::backend().swap_interval; }

}  // namespace probe
