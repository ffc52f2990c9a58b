/*
 * Checks the platform window against a real SDL and OpenGL window, which the fixture opens before
 * each test and closes after it. The drawing tests issue plain GL calls and read the result back
 * through the probe as RGB bytes, so they cover the precision of the depth buffer, the row order
 * of the read-back and the frame's survival of a buffer swap. The event test works from the other
 * end: it pushes hand-made SDL events into the queue and compares what next_message hands out. The
 * queue is shared by the whole process, so that test empties it first.
 */
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "tests/support/platform_probe.h"

namespace {

using Rgb = std::array<int, 3>;

Rgb pixel(int32_t x, int32_t y) {
    const std::vector<uint8_t> p = probe::read_pixels(x, y, 1, 1);
    // A read that does not give exactly three bytes becomes a colour no real pixel can have, so
    // the comparison fails instead of indexing past the end.
    if (p.size() != 3) return {-1, -1, -1};
    return {p[0], p[1], p[2]};
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = probe::open_test_window();
        // A fatal failure here makes gtest skip the test body, so tests may use the window without
        // checking it; TearDown still runs.
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { probe::close_test_window(); }
    platform::Window* window = nullptr;
};

TEST_F(WindowTest, FramesHaveSixteenDepthBits) { EXPECT_EQ(probe::depth_bits(), 16); }

// Two quads whose depths differ by less than one 16-bit step: with a
// less-than test the first one drawn must stay visible. A deeper buffer
// would let the second, nearer one win.
TEST_F(WindowTest, DepthOffsetsBelowOneStepKeepTheFirstDrawn) {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // With the buffer cleared to 1.0, the farthest depth, the first quad passes the less-than test
    // everywhere.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // With both matrices at identity, vertex coordinates are already normalised device
    // coordinates: -1 to 1 covers the whole window.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double step = 1.0 / 65535.0;
    const double far_depth = (30000 + 0.25) * step;  // window depth, off any rounding edge
    // In 16-bit steps the quads lie at 30000.25 and 30000.05, which both round to 30000, so
    // less-than rejects the second. In a 24-bit buffer they would be about 51 steps apart.
    const double near_depth = far_depth - 0.2 * step;
    auto quad = [](double window_depth) {
        // Inverts GL's default depth range, where window depth = (z + 1) / 2.
        const float z = static_cast<float>(window_depth * 2.0 - 1.0);
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, z);
        glVertex3f(1, -1, z);
        glVertex3f(1, 1, z);
        glVertex3f(-1, 1, z);
        glEnd();
    };
    glColor3ub(255, 0, 0);
    quad(far_depth);
    glColor3ub(0, 255, 0);
    quad(near_depth);
    EXPECT_EQ(pixel(400, 300), (Rgb{255, 0, 0}));
    // One whole step nearer does win.
    glColor3ub(0, 0, 255);
    // 29999.25 rounds to 29999, one below the stored 30000, so this quad passes.
    quad(far_depth - 1.0 * step);
    EXPECT_EQ(pixel(400, 300), (Rgb{0, 0, 255}));
}

// Rows are counted from the top of the window, and the frame read back
// stays the one drawn until the next frame is drawn.
TEST_F(WindowTest, ReadBackCountsRowsFromTheTopAndSurvivesTheSwap) {
    // The scissor box limits glClear too, so it must be off for the blue fill to reach the whole
    // window.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 500, 10, 100);  // GL's bottom-left origin: the top 100 rows
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(pixel(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(9, 99), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(9, 100), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(10, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(799, 599), (Rgb{0, 0, 255}));

    // The block straddles the red area's lower right corner: columns 8 to 11 and rows 98 to 101,
    // of which only columns up to 9 and rows up to 99 are red.
    const std::vector<uint8_t> block = probe::read_pixels(8, 98, 4, 4);
    ASSERT_EQ(block.size(), 4u * 4u * 3u);
    EXPECT_EQ(block[0], 255);              // (8, 98): red
    // Row 3, column 3 of a block 4 wide is pixel 15, so its three bytes start at 45.
    EXPECT_EQ(block[(3 * 4 + 3) * 3], 0);  // (11, 101): blue
    EXPECT_EQ(block[(3 * 4 + 3) * 3 + 2], 255);

    // GL leaves the back buffer undefined after a swap, so this read depends on the platform layer
    // keeping the frame.
    platform::swap_buffers(probe::test_dc());
    EXPECT_EQ(pixel(0, 0), (Rgb{255, 0, 0}));
}

// SDL events as the game's window procedure receives them.
TEST_F(WindowTest, EventsBecomeMessagesOfPlainIntegers) {
    using platform::MessageKind;
    platform::Message message;
    // Opening the window may queue events of its own; left there, they would be taken for the
    // first case's message.
    while (platform::next_message(message, false)) {
    }

    auto key = [](Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    };
    auto motion = [](Sint32 x, Sint32 y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    };
    auto button = [](Uint32 type, Uint8 which, Sint32 x, Sint32 y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    auto window_event = [](Uint8 what, Sint32 a, Sint32 b) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    // The key is compared for key messages only, while x and y are compared in every case and must
    // be 0 where the event has no position. For a size message they carry data1 and data2.
    struct Case {
        const char* what;
        SDL_Event event;
        MessageKind kind;
        uint32_t key;
        int32_t x, y;
    };
    const Case cases[] = {
        {"escape down", key(SDL_KEYDOWN, SDLK_ESCAPE), MessageKind::KeyDown, 27, 0, 0},
        {"letter up, upper case", key(SDL_KEYUP, SDLK_a), MessageKind::KeyUp, 'A', 0, 0},
        {"move", motion(123, 456), MessageKind::MouseMove, 0, 123, 456},
        {"move left of the window, read unsigned", motion(-1, 5), MessageKind::MouseMove, 0, 65535, 5},
        {"left down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), MessageKind::LeftDown, 0, 10, 20},
        {"left up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21), MessageKind::LeftUp, 0, 11, 21},
        {"right down", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 12, 22), MessageKind::RightDown, 0, 12, 22},
        {"right up", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 13, 23), MessageKind::RightUp, 0, 13, 23},
        {"size", window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 0), MessageKind::Size, 0, 640, 0},
        {"close", window_event(SDL_WINDOWEVENT_CLOSE, 0, 0), MessageKind::Close, 0, 0, 0},
        {"exposed", window_event(SDL_WINDOWEVENT_EXPOSED, 0, 0), MessageKind::Paint, 0, 0, 0},
        {"restored", window_event(SDL_WINDOWEVENT_RESTORED, 0, 0), MessageKind::Paint, 0, 0, 0},
        {"system quit", quit, MessageKind::Close, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SDL_PushEvent takes a non-const pointer, so the const case is copied first.
        SDL_Event event = c.event;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        ASSERT_TRUE(platform::next_message(message, false));
        EXPECT_EQ(message.kind, c.kind);
        // The helpers set no window id, yet the message must still name a window.
        EXPECT_NE(message.window, nullptr);
        if (c.kind == MessageKind::KeyDown || c.kind == MessageKind::KeyUp) {
            EXPECT_EQ(message.key, c.key);
        }
        EXPECT_EQ(message.x, c.x);
        EXPECT_EQ(message.y, c.y);
    }

    // Keys without a code below 256 keep a code of 256 or more; the middle
    // button and the focus, which the picture does not show, bring nothing.
    SDL_Event f1 = key(SDL_KEYDOWN, SDLK_F1);
    SDL_PushEvent(&f1);
    ASSERT_TRUE(platform::next_message(message, false));
    EXPECT_GE(message.key, 256u);
    SDL_Event middle = button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1);
    SDL_Event focus = window_event(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0);
    SDL_PushEvent(&middle);
    SDL_PushEvent(&focus);
    // Both events are queued before this one call, which must pass over the two of them and return
    // false without waiting.
    EXPECT_FALSE(platform::next_message(message, false));
    // With nothing to hand out, a wait returns with the next message.
    std::thread pusher([&] {
        // The delay gives the main thread time to be waiting inside next_message before the event
        // arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        SDL_Event later = key(SDL_KEYUP, SDLK_ESCAPE);
        SDL_PushEvent(&later);
    });
    ASSERT_TRUE(platform::next_message(message, true));
    pusher.join();
    EXPECT_EQ(message.kind, MessageKind::KeyUp);
    EXPECT_EQ(message.key, 27u);
}

}  // namespace
