// The entry point's sequence and the main loop on the test display: the
// messages of failed creation steps, and the ways the loop ends.
#include "shell/main_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/generator.h"
#include "model/layout.h"
#include "model/puzzle.h"
#include "platform/system.h"
#include "render/font.h"
#include "render/scene.h"
#include "shell/editing.h"
#include "shell/menu.h"
#include "shell/test_main_loop.h"
#include "shell/window_proc.h"
#include "tests/app/bad_request.h"
#include "tests/app/settle.h"
#include "tests/support/failing_steps.h"
#include "tests/support/failing_writers.h"
#include "tests/support/fake_system.h"
#include "tests/support/platform_probe.h"

namespace {

struct Box {
    std::string text, caption;
    platform::BoxIcon icon;
};

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override {
        fake_system::on_message_box(
            [this](const std::string& text, const std::string& caption, platform::BoxIcon icon) {
                boxes.push_back({text, caption, icon});
            });
    }
    void TearDown() override {
        fake_system::on_message_box({});
        failing_steps::fail(failing_steps::Step::None);
    }
    std::vector<Box> boxes;
};

void push_key_down(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

void push_mouse(Uint32 type, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

struct FailureCase {
    const char* name;
    failing_steps::Step step;
    const char* text;
    int32_t exit_code;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class CreationFailure : public MainLoop, public ::testing::WithParamInterface<FailureCase> {};

// Class and window failures end the program at once with 0. A failed step
// of the context set-up lets the start finish; the loop then ends at its
// first fetch, with 1, before any frame and without the scene.
TEST_P(CreationFailure, ShowsItsMessageAndEndsBeforeAnyFrame) {
    const FailureCase& c = GetParam();
    failing_steps::fail(c.step);
    frames_drawn = 0;
    EXPECT_EQ(run_game(), c.exit_code);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Error);
    EXPECT_EQ(frames_drawn, 0u);
    EXPECT_EQ(font_buffer, 0u);
    EXPECT_FALSE(probe::holds_display());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CreationFailure,
    ::testing::Values(
        FailureCase{"RegisterClass", failing_steps::Step::StartVideo, "Failed To Register The Window Class.", 0},
        FailureCase{"CreateWindow", failing_steps::Step::CreateWindow, "Window Creation Error.", 0},
        FailureCase{"ChoosePixelFormat", failing_steps::Step::NoDoubleBuffer, "Can't Find A Suitable PixelFormat.", 1},
        FailureCase{"SetPixelFormat", failing_steps::Step::NoOffscreenFrame, "Can't Set The PixelFormat.", 1},
        FailureCase{"CreateContext", failing_steps::Step::CreateContext, "Can't Create A GL Rendering Context.", 1},
        FailureCase{"MakeCurrent", failing_steps::Step::MakeCurrent, "Can't activate GLRC.", 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Escape is acted on after the frame: exactly one frame is drawn, then the
// context is released and the loop returns 1.
TEST_F(MainLoop, EscapeClosesAfterTheFrame) {
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_NE(font_buffer, 0u);  // the scene was set up during creation
    EXPECT_EQ(game_mode, 1);
    EXPECT_EQ(puzzle.width, 10);
    ASSERT_NE(SDL_GL_GetCurrentContext(), nullptr);
    // The test display is 800 x 600 already: the window takes it as it is.
    SDL_Window* sdl_window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl_window, nullptr);
    EXPECT_TRUE(probe::holds_display());

    frames_drawn = 0;
    push_key_down(SDLK_ESCAPE);
    EXPECT_EQ(main_loop(window), 1);
    EXPECT_EQ(frames_drawn, 1u);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_FALSE(probe::holds_display());
    EXPECT_EQ(SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_FULLSCREEN, 0u);
}

struct StartWriter {
    const char* name;
    PuzzleFileWriter writer;
    const char* text;
};

void PrintTo(const StartWriter& c, std::ostream* out) { *out << c.name; }

class StartWithoutAFile : public MainLoop, public ::testing::WithParamInterface<StartWriter> {};

// The first puzzle's file fails: one box says so before the first frame,
// and that frame shows the puzzle, clues on an empty grid.
TEST_P(StartWithoutAFile, SaysSoOnceAndShowsThePuzzle) {
    const WriterInPlace writer(GetParam().writer);
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Generate");
    EXPECT_EQ(boxes[0].text, GetParam().text);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Error);
    EXPECT_EQ(game_mode, 1);
    ASSERT_EQ(puzzle.clue_lists.size(), 20u);
    for (const ClueList& list : puzzle.clue_lists) EXPECT_FALSE(list.empty());
    for (const Cell& cell : puzzle.cells) EXPECT_EQ(cell.state, Undecided);
    EXPECT_GT(row_clue_cells, 0);
    EXPECT_GT(col_clue_cells, 0);

    frames_drawn = 0;
    push_key_down(SDLK_ESCAPE);
    EXPECT_EQ(main_loop(window), 1);
    EXPECT_EQ(frames_drawn, 1u);
    EXPECT_EQ(boxes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, StartWithoutAFile,
    ::testing::Values(StartWriter{"CannotWrite", failing_writers::refused,
                                  "The new puzzle could not be written to generated.zmb: Permission denied.\nIt is "
                                  "shown all the same."},
                      StartWriter{"NotReadBack", failing_writers::lost,
                                  "The new puzzle written to generated.zmb could not be read back: No such file or "
                                  "directory.\nIt is shown all the same."}),
    [](const ::testing::TestParamInfo<StartWriter>& info) { return std::string(info.param.name); });

// Exit closes inside its click: no frame follows, and input still waiting
// behind the click is never handled.
TEST_F(MainLoop, ExitClosesBeforeAnotherFrame) {
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    game_mode = 0;
    hover_command = no_button;
    frames_drawn = 0;
    push_mouse(SDL_MOUSEBUTTONDOWN, 112, 318);  // Exit
    push_mouse(SDL_MOUSEMOTION, 112, 210);      // Options
    EXPECT_EQ(main_loop(window), 1);
    EXPECT_EQ(game_mode, 2);
    EXPECT_EQ(frames_drawn, 0u);
    EXPECT_EQ(hover_command, no_button);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

struct SignalCase {
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class SignalClose : public MainLoop, public ::testing::WithParamInterface<SignalCase> {};

// A signal that ends the session is the system's close: the display mode
// goes back and the context is released before the loop returns 1, with no
// frame drawn after it.
TEST_P(SignalClose, TakesTheNormalClose) {
    const SignalCase& c = GetParam();
    // What the test runner ignores must not decide what the game does.
    std::signal(c.signal, SIG_DFL);
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl_window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl_window, nullptr);
    ASSERT_TRUE(probe::holds_display());

    frames_drawn = 0;
    std::raise(c.signal);
    EXPECT_EQ(main_loop(window), 1);
    EXPECT_EQ(frames_drawn, 0u);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_FALSE(probe::holds_display());
    EXPECT_EQ(SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_FULLSCREEN, 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalClose,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// An X error used to end the process from inside Xlib, or hang it there;
// now it is one line on standard error and the normal close.
TEST_F(MainLoop, XErrorTakesTheNormalClose) {
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl_window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl_window, nullptr);

    frames_drawn = 0;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(send_bad_request(sdl_window));
    EXPECT_EQ(main_loop(window), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("X error: BadWindow", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(frames_drawn, 0u);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_EQ(SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_FULLSCREEN, 0u);
}

// A window destroyed by another client before the swap: the swap draws
// nothing on it, so it neither stalls nor raises an error, and the close is
// queued at once.
TEST_F(MainLoop, WindowDestroyedBeforeTheSwapClosesAtOnce) {
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    SDL_Window* sdl_window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl_window, nullptr);
    ASSERT_TRUE(destroy_from_another_client(sdl_window));

    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    draw_scene();
    platform::swap_buffers(window_dc);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(probe::window_found_gone());
    frames_drawn = 0;
    EXPECT_EQ(main_loop(window), 1);
    EXPECT_EQ(frames_drawn, 0u);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// CPU seconds of the whole process, every thread counted.
double process_cpu_seconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold spaces; user and
    // system time are the 12th and 13th of them.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Once the frame on screen is current the loop draws nothing and spends
// next to no time until a message comes; a signal still ends it at once.
TEST_F(MainLoop, WaitsOnceTheFrameOnScreenIsCurrent) {
    std::signal(SIGTERM, SIG_DFL);
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    frames_drawn = 0;
    uint32_t frames_settled = 0;
    uint32_t frames_later = 0;
    uint32_t frames_exposed = 0;
    double cpu_per_second = 0;
    std::chrono::steady_clock::time_point signalled;
    std::thread watcher([&] {
        using namespace std::chrono_literals;
        std::this_thread::sleep_for(1s);
        frames_settled = frames_drawn;
        const double cpu = process_cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(5s);
        frames_later = frames_drawn;
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        cpu_per_second = (process_cpu_seconds() - cpu) / wall.count();
        // The window's contents lost: the frame is drawn again.
        SDL_Event exposed{};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&exposed);
        std::this_thread::sleep_for(500ms);
        frames_exposed = frames_drawn;
        signalled = std::chrono::steady_clock::now();
        kill(getpid(), SIGTERM);
    });
    EXPECT_EQ(main_loop(window), 1);
    const auto ended = std::chrono::steady_clock::now();
    watcher.join();
    EXPECT_GE(frames_settled, 1u);
    EXPECT_EQ(frames_later, frames_settled);
    EXPECT_GT(frames_exposed, frames_later);
    EXPECT_LT(cpu_per_second, 0.05);
    EXPECT_LT(ended - signalled, std::chrono::milliseconds(500));
}

// Window pixels of the middle of grid cell (r, c), and of a scene point.
int32_t pixel_x(float sx) { return static_cast<int32_t>(400 + sx * 24); }
int32_t pixel_y(float sy) { return static_cast<int32_t>(300 - sy * 24); }

struct Pointer {
    Uint32 type;
    int32_t x, y;
};

struct FrameStep {
    const char* what;
    std::vector<Pointer> events;
    uint32_t frames;  // one for each event whose picture differs from the one before
};

// Frames are drawn only where the picture differs from the one on screen:
// moves without a button, presses and a release that leaves the drag's
// preview as it was draw nothing; each change of a cell, the preview or the
// label draws one.
TEST_F(MainLoop, DrawsOnlyTheFramesWhosePictureDiffers) {
    std::signal(SIGTERM, SIG_DFL);
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    current_color = 0;
    const auto cell_x = [](int32_t c) { return pixel_x(grid_left + c + 0.5f); };
    const auto cell_y = [](int32_t r) { return pixel_y(grid_top - r - 0.5f); };
    const int32_t x0 = cell_x(0), x1 = cell_x(1), x2 = cell_x(2), y2 = cell_y(2), y3 = cell_y(3);
    const std::vector<FrameStep> steps = {
        {"moves over the board with no button",
         {{SDL_MOUSEMOTION, x0, y2}, {SDL_MOUSEMOTION, x1, y2}, {SDL_MOUSEMOTION, x2, y3}, {SDL_MOUSEMOTION, x0, y3}},
         0},
        {"a left press on a cell", {{SDL_MOUSEBUTTONDOWN, x0, y2}}, 0},
        {"its release paints the cell", {{SDL_MOUSEBUTTONUP, x0, y2}}, 1},
        {"a press on the painted cell", {{SDL_MOUSEBUTTONDOWN, x0, y2}}, 0},
        {"its release clears it again", {{SDL_MOUSEBUTTONUP, x0, y2}}, 1},
        {"a press for a drag", {{SDL_MOUSEBUTTONDOWN, x1, y2}}, 0},
        {"the first move previews the pressed cell", {{SDL_MOUSEMOTION, x1 + 3, y2}}, 1},
        {"moves inside that cell", {{SDL_MOUSEMOTION, x1 + 5, y2 + 2}, {SDL_MOUSEMOTION, x1 - 4, y2 - 3}}, 0},
        {"a move onto the next row grows the preview", {{SDL_MOUSEMOTION, x1, y3}}, 1},
        {"the release paints what the preview showed", {{SDL_MOUSEBUTTONUP, x1, y3}}, 0},
        {"onto the Menu corner", {{SDL_MOUSEMOTION, 40, 20}}, 1},
        {"inside the Menu corner", {{SDL_MOUSEMOTION, 60, 30}, {SDL_MOUSEMOTION, 10, 5}}, 0},
        {"off the Menu corner", {{SDL_MOUSEMOTION, x0, y2}}, 1},
    };
    std::vector<uint32_t> drawn;
    uint32_t first_frames = 0;
    frames_drawn = 0;
    std::thread player([&] {
        // The window's own events of the start (shown, moved, placed) may
        // still come in a while on a busy machine.
        first_frames = settled_frames(std::chrono::milliseconds(1500));
        for (const FrameStep& step : steps) {
            const uint32_t before = settled_frames();
            for (const Pointer& p : step.events) push_mouse(p.type, p.x, p.y);
            drawn.push_back(settled_frames() - before);
        }
        kill(getpid(), SIGTERM);
    });
    EXPECT_EQ(main_loop(window), 1);
    player.join();
    EXPECT_GE(first_frames, 1u);
    ASSERT_EQ(drawn.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(drawn[i], steps[i].frames) << steps[i].what;
    EXPECT_EQ(puzzle.cells[cell_index(2, 0)].state, Undecided);
    EXPECT_EQ(puzzle.cells[cell_index(2, 1)].state, Filled);
    EXPECT_EQ(puzzle.cells[cell_index(3, 1)].state, Filled);
}

}  // namespace
