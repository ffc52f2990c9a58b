// One session as a player would drive it, through the same handlers the
// window procedure calls.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/generator.h"
#include "model/layout.h"
#include "model/puzzle.h"
#include "shell/editing.h"
#include "shell/menu.h"
#include "solver/search.h"
#include "tests/shell/shell_fixture.h"

namespace {

// Window pixel in the middle of grid cell (r, c) of the current layout.
int32_t cell_x(int32_t c) { return static_cast<int32_t>(std::lround(400 + 24 * (grid_left + c + 0.5f))); }
int32_t cell_y(int32_t r) { return static_cast<int32_t>(std::lround(300 - 24 * (grid_top - r - 0.5f))); }

// Any fixed seed: the clock's seed would make the Solve step differ from
// run to run.
constexpr uint32_t fixed_seed = 3;

bool painted_by_player(int32_t r, int32_t c) { return r >= 2 && r <= 4 && c >= 1 && c <= 6; }
bool crossed_by_player(int32_t r, int32_t c) { return (r == 3 && c == 3) || (r == 9 && c == 9); }

TEST(Sequence, GeneratePaintCrossSolveMenuBack) {
    reset_shell_state();
    set_example_puzzle();
    colour_mode = 0;
    current_color = 0;
    game_mode = 0;
    menu_page = 9;

    // Generate.
    menu_mouse_move(100, 140);
    EXPECT_EQ(hover_command, Generate);
    menu_left_down(100, 140);
    ASSERT_EQ(game_mode, 1);
    EXPECT_EQ(menu_page, Generate);
    EXPECT_EQ(puzzle_ready, 1);
    ASSERT_EQ(puzzle.width, 10);
    ASSERT_EQ(puzzle.height, 10);
    ASSERT_EQ(puzzle.cells.size(), 100u);
    for (const Cell& cell : puzzle.cells) {
        ASSERT_EQ(cell.state, Undecided);
    }
    // The click seeds from the clock; the same generator from a fixed seed
    // makes the rest of the session the same on every run.
    generate_puzzle_with_seed(fixed_seed);

    // Paint rows 2..4 of columns 6..1, pressing at the top right.
    puzzle_left_down(cell_x(6), cell_y(2));
    puzzle_mouse_move(cell_x(3), cell_y(3));
    puzzle_mouse_move(cell_x(1), cell_y(4));
    EXPECT_EQ(puzzle.cells[cell_index(4, 1)].preview, 1);
    puzzle_left_up(cell_x(1), cell_y(4));
    // Cross out one painted cell and one untouched one.
    puzzle_right_down(cell_x(3), cell_y(3));
    puzzle_right_up(cell_x(3), cell_y(3));
    puzzle_right_down(cell_x(9), cell_y(9));
    puzzle_right_up(cell_x(9), cell_y(9));
    for (int32_t r = 0; r < 10; ++r) {
        for (int32_t c = 0; c < 10; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << ", " << c);
            const Cell& cell = puzzle.cells[cell_index(r, c)];
            EXPECT_EQ(cell.state, crossed_by_player(r, c) ? Empty : painted_by_player(r, c) ? Filled : Undecided);
            EXPECT_EQ(cell.color, 0);
            EXPECT_EQ(cell.preview, 0);
        }
    }

    // Back to the menu, which shows the Generate page (the main one).
    puzzle_mouse_move(20, 20);
    EXPECT_EQ(menu_label_hover, 1);
    puzzle_left_down(20, 20);
    puzzle_left_up(20, 20);
    ASSERT_EQ(game_mode, 0);
    EXPECT_EQ(menu_page, Generate);

    // Solve replaces the player's grid with the solver's.
    menu_left_down(100, 170);
    ASSERT_EQ(game_mode, 1);
    EXPECT_EQ(menu_page, Solve);
    std::vector<Cell> after_solve = puzzle.cells;
    EXPECT_TRUE(same_cells(after_solve, result_cells));
    for (const Cell& cell : after_solve) {
        EXPECT_EQ(cell.preview, 0);
    }
    // The solve starts from the player's marks and never overwrites a
    // decided cell; around them it decides cells of its own.
    int32_t decided = 0;
    int32_t marked = 0;
    for (int32_t r = 0; r < 10; ++r) {
        for (int32_t c = 0; c < 10; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << ", " << c);
            const int32_t state = after_solve[cell_index(r, c)].state;
            if (crossed_by_player(r, c)) {
                EXPECT_EQ(state, Empty);
                ++marked;
            } else if (painted_by_player(r, c)) {
                EXPECT_EQ(state, Filled);
                ++marked;
            }
            if (state != Undecided) ++decided;
        }
    }
    EXPECT_GT(decided, marked);

    // Menu corner, then Back: the grid is as the solver left it.
    puzzle_mouse_move(83, 40);
    puzzle_left_down(83, 40);
    ASSERT_EQ(game_mode, 0);
    EXPECT_EQ(menu_page, Solve);
    menu_mouse_move(100, 100);
    EXPECT_EQ(hover_command, Back);
    menu_left_down(100, 100);
    EXPECT_EQ(game_mode, 1);
    EXPECT_EQ(menu_page, Back);
    EXPECT_EQ(puzzle_ready, 1);
    EXPECT_TRUE(same_cells(puzzle.cells, after_solve));
    // The menu corner press started no drag.
    EXPECT_EQ(left_drag, 0);
}

// The menu reopens on the page last shown: About, then Generate, shows the
// main page on return.
TEST(Sequence, MenuReopensOnTheLastPage) {
    reset_shell_state();
    set_example_puzzle();
    game_mode = 0;
    menu_left_down(100, 280);  // About
    EXPECT_EQ(menu_page, About);
    menu_left_down(100, 140);  // Generate
    ASSERT_EQ(game_mode, 1);
    puzzle_left_down(83, 40);
    EXPECT_EQ(game_mode, 0);
    EXPECT_EQ(menu_page, 2);
}

}  // namespace
