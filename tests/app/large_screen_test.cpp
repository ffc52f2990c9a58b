// The game on a screen that offers no 800 x 600 mode: the switch fails, the
// window fills the screen, the game still sees 800 x 600, and the real
// pointer (xdotool) reaches the cells and the Menu corner where the
// stretched picture shows them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "model/layout.h"
#include "model/puzzle.h"
#include "platform/gl.h"
#include "platform/presentation.h"
#include "platform/system.h"
#include "render/scene.h"
#include "shell/editing.h"
#include "shell/main_loop.h"
#include "shell/menu.h"
#include "shell/test_main_loop.h"
#include "shell/window_proc.h"
#include "tests/app/screen_pixels.h"
#include "tests/support/fake_system.h"
#include "tests/support/platform_probe.h"

namespace {

struct Point {
    int32_t x, y;
};

class LargeScreen : public ::testing::Test {
protected:
    void SetUp() override {
        fake_system::on_message_box(
            [this](const std::string& text, const std::string&, platform::BoxIcon) { boxes.push_back(text); });
        SDL_Rect bounds{};
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
        screen = {bounds.w, bounds.h};
        ASSERT_NE(screen.x, 800) << "needs a screen without an 800 x 600 mode";
        picture = platform::presentation_rect(screen.x, screen.y, 800, 600);
        window = start_game();
        ASSERT_NE(window, nullptr);
        sdl_window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(sdl_window, nullptr);
    }
    void TearDown() override { fake_system::on_message_box({}); }

    // The main loop's pass without its wait, then a whole frame.
    bool frame() {
        int32_t exit_code = 0;
        if (!main_loop_pass(window, false, exit_code)) return false;
        draw_scene();
        platform::swap_buffers(window_dc);
        return true;
    }

    void run_until(const char* what, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            ASSERT_TRUE(frame()) << "the game closed while waiting for " << what;
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out waiting for " << what;
        }
    }

    // The screen pixel under the centre of window pixel (x, y) as the
    // stretched picture shows it.
    Point on_screen(int32_t x, int32_t y) const {
        return {picture.x + (2 * x + 1) * picture.width / 1600, picture.y + (2 * y + 1) * picture.height / 1200};
    }

    // The window pixel of the centre of grid cell (row, col): 24 pixels to
    // the unit on the puzzle plane.
    static Point cell_pixel(int32_t row, int32_t col) {
        return {static_cast<int32_t>(400 + 24 * (grid_left + col + 0.5f)),
                static_cast<int32_t>(300 - 24 * (grid_top - row - 0.5f))};
    }

    static void xdotool(const std::string& args) { ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args; }

    static std::string at(Point p) { return " mousemove " + std::to_string(p.x) + " " + std::to_string(p.y); }

    std::vector<std::string> boxes;
    Point screen{};
    platform::ScreenRect picture;
    platform::Window* window = nullptr;
    SDL_Window* sdl_window = nullptr;
};

std::vector<int32_t> states() {
    std::vector<int32_t> s;
    for (const Cell& c : puzzle.cells) s.push_back(c.state);
    return s;
}

// The failed switch to 800 x 600: no message, the window covers the screen,
// the game goes on at 800 x 600 drawn at the screen's resolution, and Escape ends it with 1, the desktop
// given back before the context is released.
TEST_F(LargeScreen, FailedSwitchFillsTheScreenAndTheGameCarriesOn) {
    // The window's own size messages have arrived by then.
    run_until("the first frames", [n = 0]() mutable { return ++n > 3; });
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(probe::holds_display());
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(sdl_window, &w, &h);
    EXPECT_EQ(w, screen.x);
    EXPECT_EQ(h, screen.y);
    int32_t client_w = 0;
    int32_t client_h = 0;
    platform::client_size(window, client_w, client_h);
    EXPECT_EQ(client_w, 800);
    EXPECT_EQ(client_h, 600);
    // Drawn at the picture's own size on the screen, so that it stays sharp.
    const platform::ScreenRect picture = platform::presentation_rect(screen.x, screen.y, 800, 600);
    int32_t pixel_w = 0;
    int32_t pixel_h = 0;
    platform::frame_size_in_pixels(window, pixel_w, pixel_h);
    EXPECT_EQ(pixel_w, picture.width);
    EXPECT_EQ(pixel_h, picture.height);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], picture.width);
    EXPECT_EQ(viewport[3], picture.height);
    EXPECT_EQ(probe::depth_bits(), 16);
    EXPECT_EQ(probe::read_pixels(0, 0, 800, 600).size(), 800u * 600u * 3u);

    frames_drawn = 0;
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&escape);
    EXPECT_EQ(main_loop(window), 1);
    EXPECT_EQ(frames_drawn, 1u);
    EXPECT_FALSE(probe::holds_display());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

// A whole frame makes the bars black whatever the window's buffer held
// before (a driver may hand back any buffer), and covers the picture.
TEST_F(LargeScreen, WholeFrameBlackensTheBarsOfAnyBuffer) {
    run_until("the first frames", [n = 0]() mutable { return ++n > 3; });
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    draw_scene();
    platform::swap_buffers(window_dc);
    glFinish();
    const std::vector<uint32_t> pixels = screen_pixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(screen.x) * static_cast<size_t>(screen.y));
    size_t red = 0;
    size_t bars_not_black = 0;
    for (int32_t y = 0; y < screen.y; ++y) {
        for (int32_t x = 0; x < screen.x; ++x) {
            const uint32_t pixel =
                pixels[static_cast<size_t>(y) * static_cast<size_t>(screen.x) + static_cast<size_t>(x)] & 0xffffffu;
            if (pixel == 0xff0000u) ++red;
            const bool in_picture =
                x >= picture.x && x < picture.x + picture.width && y >= picture.y && y < picture.y + picture.height;
            if (!in_picture && pixel != 0) ++bars_not_black;
        }
    }
    EXPECT_EQ(red, 0u);
    EXPECT_EQ(bars_not_black, 0u);
}

// Moves and clicks where the picture shows the Menu corner's edge and a
// cell reach them: the corner's last pixel greys the label and opens the
// menu, the one beyond it does neither; a click paints exactly its cell; a
// drag from a cell that ends on a bar changes nothing, as a release outside
// the window does.
TEST_F(LargeScreen, PointerReachesWhatThePictureShows) {
    run_until("the first frames", [n = 0]() mutable { return ++n > 3; });
    ASSERT_EQ(game_mode, 1);
    xdotool(at(on_screen(83, 40)));
    run_until("the grey Menu label", [] { return menu_label_hover == 1; });
    xdotool(at(on_screen(84, 40)));
    run_until("the black Menu label", [] { return menu_label_hover == 0; });

    std::vector<int32_t> expected = states();
    const Point cell = cell_pixel(2, 3);
    xdotool(at(on_screen(cell.x, cell.y)) + " click 1");
    const size_t painted = static_cast<size_t>(2 * puzzle.width + 3);
    run_until("the painted cell", [&] { return puzzle.cells[painted].state == Filled; });
    expected[painted] = Filled;
    EXPECT_EQ(states(), expected);

    if (picture.x > 0) {
        const Point from = on_screen(cell_pixel(5, 5).x, cell_pixel(5, 5).y);
        xdotool(at(from) + " mousedown 1");
        run_until("the press on the grid", [] { return left_drag == 1; });
        xdotool(at({from.x + 1, from.y + 1}));
        const size_t start = static_cast<size_t>(5 * puzzle.width + 5);
        run_until("the preview", [&] { return puzzle.cells[start].preview == 1; });
        xdotool(at({picture.x / 2, from.y}) + " mouseup 1");
        run_until("the release on the bar", [] { return left_drag == 0; });
        EXPECT_EQ(states(), expected);
        for (const Cell& c : puzzle.cells) EXPECT_EQ(c.preview, 0);
    }

    const ScenePoint beside = window_to_scene(84, 40, puzzle_depth);
    xdotool(at(on_screen(84, 40)) + " click 1");
    run_until("the press beside the Menu corner", [&] { return press_x == beside.x && press_y == beside.y; });
    EXPECT_EQ(game_mode, 1);
    xdotool(at(on_screen(83, 40)) + " click 1");
    run_until("the menu", [] { return game_mode == 0; });
    EXPECT_EQ(states(), expected);
}

}  // namespace
