#include "platform/window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <array>

namespace {

using Rgb = std::array<int, 3>;

Rgb pixel(int32_t x, int32_t y) {
    const std::vector<uint8_t> p = platform::read_pixels(x, y, 1, 1);
    if (p.size() != 3) return {-1, -1, -1};
    return {p[0], p[1], p[2]};
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::open_test_window()); }
    void TearDown() override { platform::close_test_window(); }
};

TEST_F(WindowTest, FramesHaveSixteenDepthBits) { EXPECT_EQ(platform::depth_bits(), 16); }

// Two quads whose depths differ by less than one 16-bit step: with a
// less-than test the first one drawn must stay visible. A deeper buffer
// would let the second, nearer one win.
TEST_F(WindowTest, DepthOffsetsBelowOneStepKeepTheFirstDrawn) {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double step = 1.0 / 65535.0;
    const double far_depth = (30000 + 0.25) * step;  // window depth, off any rounding edge
    const double near_depth = far_depth - 0.2 * step;
    auto quad = [](double window_depth) {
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
    quad(far_depth - 1.0 * step);
    EXPECT_EQ(pixel(400, 300), (Rgb{0, 0, 255}));
}

// Rows are counted from the top of the window, and the frame read back
// stays the one drawn until the next frame is drawn.
TEST_F(WindowTest, ReadBackCountsRowsFromTheTopAndSurvivesTheSwap) {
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

    const std::vector<uint8_t> block = platform::read_pixels(8, 98, 4, 4);
    ASSERT_EQ(block.size(), 4u * 4u * 3u);
    EXPECT_EQ(block[0], 255);               // (8, 98): red
    EXPECT_EQ(block[(3 * 4 + 3) * 3], 0);   // (11, 101): blue
    EXPECT_EQ(block[(3 * 4 + 3) * 3 + 2], 255);

    platform::swap_buffers(nullptr);
    EXPECT_EQ(pixel(0, 0), (Rgb{255, 0, 0}));
}

}  // namespace
