// The frame stretched over screens of other sizes, and pointer pixels mapped
// back: every screen pixel must reach the handlers as the frame pixel it
// shows, so edges such as the Menu corner's keep their meaning.
#include "platform/presentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using platform::ScreenRect;

constexpr int32_t frame_width = 800;
constexpr int32_t frame_height = 600;

struct Screen {
    int32_t width, height;
    ScreenRect picture;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.width << "x" << s.height; }

class Presentation : public ::testing::TestWithParam<Screen> {};

TEST_P(Presentation, PictureIsTheLargestCentredFourByThree) {
    const Screen& s = GetParam();
    EXPECT_EQ(platform::presentation_rect(s.width, s.height, frame_width, frame_height), s.picture);
}

int32_t frame_x(const Screen& s, int32_t x) {
    int32_t fx = 0;
    int32_t fy = 0;
    platform::screen_to_frame(s.picture, s.height, frame_width, frame_height, x, 0, fx, fy);
    return fx;
}

int32_t frame_y(const Screen& s, int32_t y) {
    int32_t fx = 0;
    int32_t fy = 0;
    platform::screen_to_frame(s.picture, s.height, frame_width, frame_height, 0, y, fx, fy);
    return fy;
}

// Window pixel edges between a pixel that belongs to an area and its
// neighbour that does not: the Menu corner (x 0..83, y 0..40), the Back
// button (x 41..183, y 85..119), the grid of a 10 x 10 puzzle with three
// row and four column clue cells (x 318..557, y 230..469) and the frame's
// own first and last pixels.
constexpr int32_t x_edges[] = {84, 41, 184, 318, 558, 1, 799};
constexpr int32_t y_edges[] = {41, 85, 120, 230, 470, 1, 599};

// A screen pixel shows the frame pixel under its centre: it lies left of
// the picture's edge at frame x = e exactly when its centre does.
TEST_P(Presentation, EdgePixelsStayOnTheirSideOfEachEdge) {
    const Screen& s = GetParam();
    const ScreenRect& p = s.picture;
    for (int32_t e : x_edges) {
        const double edge = p.x + e * static_cast<double>(p.width) / frame_width;
        for (int32_t x = p.x; x < p.x + p.width; ++x) {
            SCOPED_TRACE(testing::Message() << "x edge " << e << ", screen x " << x);
            ASSERT_EQ(frame_x(s, x) < e, x + 0.5 < edge);
        }
    }
    // Rows are stretched from the bottom, so edges are measured from there.
    const int32_t bottom = s.height - p.y - p.height;
    for (int32_t e : y_edges) {
        const double edge_up = bottom + (frame_height - e) * static_cast<double>(p.height) / frame_height;
        for (int32_t y = p.y; y < p.y + p.height; ++y) {
            SCOPED_TRACE(testing::Message() << "y edge " << e << ", screen y " << y);
            const double centre_up = s.height - 1 - y + 0.5;
            ASSERT_EQ(frame_y(s, y) < e, centre_up > edge_up);
        }
    }
}

// The picture's first and last pixels are the frame's; a pixel on a bar
// lies outside the frame, as a position outside a window does.
TEST_P(Presentation, PictureEndsAtTheFrameAndBarsLieOutside) {
    const Screen& s = GetParam();
    const ScreenRect& p = s.picture;
    EXPECT_EQ(frame_x(s, p.x), 0);
    EXPECT_EQ(frame_x(s, p.x + p.width - 1), frame_width - 1);
    EXPECT_EQ(frame_y(s, p.y), 0);
    EXPECT_EQ(frame_y(s, p.y + p.height - 1), frame_height - 1);
    for (int32_t x = 0; x < p.x; ++x) EXPECT_LT(frame_x(s, x), 0) << x;
    for (int32_t x = p.x + p.width; x < s.width; ++x) EXPECT_GE(frame_x(s, x), frame_width) << x;
    for (int32_t y = 0; y < p.y; ++y) EXPECT_LT(frame_y(s, y), 0) << y;
    for (int32_t y = p.y + p.height; y < s.height; ++y) EXPECT_GE(frame_y(s, y), frame_height) << y;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Presentation,
    ::testing::Values(Screen{800, 600, {0, 0, 800, 600}}, Screen{1024, 768, {0, 0, 1024, 768}},
                      Screen{1920, 1080, {240, 0, 1440, 1080}}, Screen{1366, 768, {171, 0, 1024, 768}},
                      Screen{1280, 1024, {0, 32, 1280, 960}}, Screen{3840, 2160, {480, 0, 2880, 2160}},
                      Screen{2560, 1080, {560, 0, 1440, 1080}}, Screen{640, 480, {0, 0, 640, 480}}),
    [](const ::testing::TestParamInfo<Screen>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// At 800 x 600 every pixel is its own, off-window positions included.
TEST(PresentationAt800x600, EveryPixelIsItsOwn) {
    const ScreenRect p = platform::presentation_rect(800, 600, frame_width, frame_height);
    for (int32_t x = -5; x < 805; ++x) {
        int32_t fx = 0;
        int32_t fy = 0;
        platform::screen_to_frame(p, 600, frame_width, frame_height, x, x - 100, fx, fy);
        ASSERT_EQ(fx, x);
        ASSERT_EQ(fy, x - 100);
    }
}

// On a scaled desktop the pointer moves in points over more pixels; each
// point takes the pixel under its centre.
TEST(PointToPixel, TakesThePixelUnderThePointsCentre) {
    struct Case {
        int32_t window_width, window_height, screen_width, screen_height, x, y, pixel_x, pixel_y;
    };
    const Case cases[] = {
        {800, 600, 800, 600, 83, 40, 83, 40},          // no scaling
        {800, 600, 800, 600, -1, 600, -1, 600},        // outside stays outside
        {960, 540, 1920, 1080, 0, 0, 1, 1},            // 200 %: the centre of each 2 x 2 block
        {960, 540, 1920, 1080, 959, 539, 1919, 1079},  // last point, last block
        {1280, 720, 1920, 1080, 1, 1, 2, 2},           // 150 %: point 1 spans pixels 1.5 .. 3
        {1280, 720, 1920, 1080, -1, -1, -1, -1},       // and left of the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window_width << " points on " << c.screen_width << ", point " << c.x);
        int32_t px = 0;
        int32_t py = 0;
        platform::point_to_pixel(c.window_width, c.window_height, c.screen_width, c.screen_height, c.x, c.y, px, py);
        EXPECT_EQ(px, c.pixel_x);
        EXPECT_EQ(py, c.pixel_y);
    }
}

// The whole chain from window points to frame pixels on a scaled desktop:
// the point over the middle of a frame pixel's picture reaches that pixel,
// and a point on a bar lies outside the frame.
TEST(PointToFrame, FollowsTheScaleOfTheDesktop) {
    constexpr int32_t points_wide = 1280;
    constexpr int32_t points_high = 720;
    const struct { int32_t x, y; } targets[] = {{0, 0}, {799, 599}, {83, 40}, {84, 41}, {400, 300}, {318, 469}};
    for (const double scale : {1.0, 1.5, 2.0}) {
        const auto drawable_width = static_cast<int32_t>(points_wide * scale);
        const auto drawable_height = static_cast<int32_t>(points_high * scale);
        const ScreenRect rect = platform::presentation_rect(drawable_width, drawable_height, frame_width, frame_height);
        for (const auto& t : targets) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", frame pixel " << t.x << ", " << t.y);
            const double pixel_x = rect.x + (t.x + 0.5) * rect.width / frame_width;
            const double pixel_y = rect.y + (t.y + 0.5) * rect.height / frame_height;
            const auto point_x = static_cast<int32_t>(std::floor(pixel_x / scale));
            const auto point_y = static_cast<int32_t>(std::floor(pixel_y / scale));
            int32_t fx = 0;
            int32_t fy = 0;
            platform::point_to_frame(points_wide, points_high, drawable_width, drawable_height, frame_width,
                                     frame_height, point_x, point_y, fx, fy);
            EXPECT_EQ(fx, t.x);
            EXPECT_EQ(fy, t.y);
        }
        int32_t fx = 0;
        int32_t fy = 0;
        platform::point_to_frame(points_wide, points_high, drawable_width, drawable_height, frame_width, frame_height,
                                 5, 360, fx, fy);
        EXPECT_LT(fx, 0) << "scale " << scale;
    }
}

}  // namespace
