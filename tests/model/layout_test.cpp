/*
 * Checks the way from a window pixel through scene coordinates to a grid cell. Boards are set up
 * through the global puzzle and clue-cell counts, then pixels are converted at a given depth and
 * compared with worked-out positions. The layout edges are globals too, so a case has to set its
 * board before it measures anything.
 */
#include "model/layout.h"

#include <gtest/gtest.h>

#include "model/puzzle.h"

namespace {

// compute_layout comes last because the edges depend on both the size and the clue-cell counts.
void set_board(int32_t width, int32_t height, int32_t rows_clues, int32_t cols_clues) {
    init_puzzle();
    puzzle.width = width;
    puzzle.height = height;
    reset_grid();
    row_clue_cells = rows_clues;
    col_clue_cells = cols_clues;
    compute_layout();
}

bool pixel_on_grid(int32_t x, int32_t y) {
    const ScenePoint p = window_to_scene(x, y, puzzle_depth);
    return on_grid(p.x, p.y);
}

struct GridSpan {
    const char* name;
    int32_t width, height, row_clues, col_clues;
    int32_t left, right, top, bottom;  // first and last pixels on the grid
};

// GoogleTest finds this by argument-dependent lookup and prints the name on failure instead of raw
// bytes.
void PrintTo(const GridSpan& s, std::ostream* os) { *os << s.name; }

}  // namespace

class GridPixels : public ::testing::TestWithParam<GridSpan> {};

TEST_P(GridPixels, GridCoversExactlyItsPixels) {
    const GridSpan& s = GetParam();
    set_board(s.width, s.height, s.row_clues, s.col_clues);
    // The other axis stays mid-grid, so a miss can only come from the edge being probed.
    const int32_t mid_x = (s.left + s.right) / 2;
    const int32_t mid_y = (s.top + s.bottom) / 2;
    EXPECT_FALSE(pixel_on_grid(s.left - 1, mid_y));
    EXPECT_TRUE(pixel_on_grid(s.left, mid_y));
    EXPECT_TRUE(pixel_on_grid(s.right, mid_y));
    EXPECT_FALSE(pixel_on_grid(s.right + 1, mid_y));
    EXPECT_FALSE(pixel_on_grid(mid_x, s.top - 1));
    EXPECT_TRUE(pixel_on_grid(mid_x, s.top));
    EXPECT_TRUE(pixel_on_grid(mid_x, s.bottom));
    EXPECT_FALSE(pixel_on_grid(mid_x, s.bottom + 1));
}

INSTANTIATE_TEST_SUITE_P(Layouts, GridPixels,
                         ::testing::Values(GridSpan{"StartUp", 26, 10, 3, 3, 126, 749, 218, 457},
                                           GridSpan{"ThreeByFour", 10, 10, 3, 4, 318, 557, 230, 469},
                                           GridSpan{"OneByOne", 10, 10, 1, 1, 294, 533, 194, 433}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, CellsAreTwentyFourPixelsFromTheGridCorner) {
    set_board(10, 10, 3, 4);
    struct Case {
        int32_t x, y, row, col;
    };
    // Column 0 starts at 318, so 341 is its last pixel and 342 = 318 + 24 opens column 1.
    const Case cases[] = {{318, 230, 0, 0}, {341, 253, 0, 0}, {342, 253, 0, 1}, {341, 254, 1, 0},
                          {534, 230, 0, 9}, {557, 469, 9, 9}, {533, 445, 8, 8}, {510, 446, 9, 8}};
    for (const Case& c : cases) {
        const ScenePoint p = window_to_scene(c.x, c.y, puzzle_depth);
        ASSERT_TRUE(on_grid(p.x, p.y)) << c.x << "," << c.y;
        const GridCell cell = cell_at(p.x, p.y);
        EXPECT_EQ(cell.row, c.row) << c.x << "," << c.y;
        EXPECT_EQ(cell.col, c.col) << c.x << "," << c.y;
    }
}

TEST(Layout, EdgesAreStoredInSinglePrecision) {
    set_board(10, 10, 3, 4);
    // 14 is ten rows plus four clue cells. The comparison is exact, so an edge kept in double
    // would fail.
    EXPECT_EQ(board_top, static_cast<float>((14.0f + 0.15f) * 0.5));
    EXPECT_EQ(grid_top, board_top - 4.0f - 0.15f);
    EXPECT_EQ(board_left, static_cast<float>((13.0f + 0.15f) * -0.5));
    EXPECT_EQ(grid_left, 3.0f + board_left + 0.15f);
}

TEST(Layout, WindowCentreAndCornerMapToTheScene) {
    init_puzzle();
    for (float depth : {puzzle_depth, menu_depth}) {
        const ScenePoint centre = window_to_scene(400, 300, depth);
        EXPECT_EQ(centre.x, 0.0f);
        EXPECT_EQ(centre.y, 0.0f);
    }
    // The corner is 400 pixels left of centre: 400 / 24 = 50/3 units here, 400 / 36 = 100/9 at
    // menu depth.
    const ScenePoint p = window_to_scene(0, 0, puzzle_depth);
    EXPECT_FLOAT_EQ(p.x, -50.0f / 3.0f);
    EXPECT_FLOAT_EQ(p.y, 12.5f);
    const ScenePoint m = window_to_scene(0, 0, menu_depth);
    EXPECT_FLOAT_EQ(m.x, -100.0f / 9.0f);
    EXPECT_FLOAT_EQ(m.y, 25.0f / 3.0f);
}
