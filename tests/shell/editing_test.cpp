/*
 * Drives the puzzle screen's mouse handlers with window pixels and checks the global state they
 * leave: cell states and colours, the drag preview, the current colour, the game mode and the menu
 * label hover. A press on the grid records a starting cell, moves preview the rectangle from
 * there, and the release applies the change to the whole rectangle. Since the state is
 * process-wide, the fixture restores it before each test, and some tests restore it again between
 * table cases. Grid results are compared as text, so a wrong cell shows up by its place in the
 * string.
 */
#include "shell/editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/layout.h"
#include "model/puzzle.h"
#include "shell/menu.h"
#include "tests/shell/shell_fixture.h"

namespace {

class Editing : public ::testing::Test {
protected:
    // Order matters: the reset sets the current colour and colour mode to 0, and the example then
    // turns colour mode on. Colour 3 has to come last or the reset would wipe it out. Tests also
    // call this directly to start a table case on a fresh grid.
    void SetUp() override {
        reset_shell_state();
        set_example_puzzle();
        current_color = 3;
    }

    static Cell& at(int32_t r, int32_t c) { return puzzle.cells[cell_index(r, c)]; }

    // Cells are given row first, while the handlers take x first, so each column goes to example_x
    // and each row to example_y. Equal start and end cells make this a plain click.
    static void left_drag_cells(int32_t r0, int32_t c0, int32_t r1, int32_t c1) {
        puzzle_left_down(example_x(c0), example_y(r0));
        puzzle_mouse_move(example_x(c1), example_y(r1));
        puzzle_left_up(example_x(c1), example_y(r1));
    }
    // No move is sent between press and release: the right button's rectangle comes from those two
    // points alone.
    static void right_drag_cells(int32_t r0, int32_t c0, int32_t r1, int32_t c1) {
        puzzle_right_down(example_x(c0), example_y(r0));
        puzzle_right_up(example_x(c1), example_y(r1));
    }

    // The grid as text, one character per cell: '.' undecided, '#' filled,
    // 'x' empty; rows separated by '/'.
    static std::string states() {
        // Each row of the ten-wide example takes 11 characters with its separator, so cell (r, c)
        // is at index r * 11 + c. A state outside the three known ones gives '?', which matches no
        // expected picture.
        std::string s;
        for (int32_t r = 0; r < puzzle.height; ++r) {
            if (r > 0) {
                s += '/';
            }
            for (int32_t c = 0; c < puzzle.width; ++c) {
                int32_t state = at(r, c).state;
                s += state == Filled ? '#' : state == Empty ? 'x' : state == Undecided ? '.' : '?';
            }
        }
        return s;
    }
    static std::string previews() {
        std::string s;
        for (int32_t r = 0; r < puzzle.height; ++r) {
            if (r > 0) {
                s += '/';
            }
            for (int32_t c = 0; c < puzzle.width; ++c) {
                s += at(r, c).preview ? 'p' : '.';
            }
        }
        return s;
    }
    // Always ten rows, the height of the example puzzle; a grid of another height would not
    // compare equal.
    static std::string rows_of(const std::string& row) {
        std::string s;
        for (int32_t r = 0; r < 10; ++r) {
            s += (r > 0 ? "/" : "") + row;
        }
        return s;
    }
};

TEST_F(Editing, LayoutMatchesTheExample) {
    EXPECT_EQ(row_clue_cells, 3);
    EXPECT_EQ(col_clue_cells, 4);
    EXPECT_FALSE(on_grid(window_to_scene(317, 240, puzzle_depth).x, window_to_scene(317, 240, puzzle_depth).y));
    ScenePoint first = window_to_scene(318, 230, puzzle_depth);
    // The last pixel of cell (9, 9): 318 + 24 * 9 + 23 = 557 across and 230 + 24 * 9 + 23 = 469
    // down.
    ScenePoint last = window_to_scene(557, 469, puzzle_depth);
    ASSERT_TRUE(on_grid(first.x, first.y));
    ASSERT_TRUE(on_grid(last.x, last.y));
    EXPECT_EQ(cell_at(first.x, first.y).row, 0);
    EXPECT_EQ(cell_at(first.x, first.y).col, 0);
    EXPECT_EQ(cell_at(last.x, last.y).row, 9);
    EXPECT_EQ(cell_at(last.x, last.y).col, 9);
}

// A click on a pixel paints the cell under it, or nothing off the grid.
TEST_F(Editing, ClickPaintsTheCellUnderThePixel) {
    struct Case {
        int32_t x, y, row, col;  // row -1: nothing changes
    };
    // Pixels (341, 253) and (342, 254) are diagonal neighbours across a cell corner, so they must
    // give cells (0, 0) and (1, 1). The off-grid cases include points one pixel beyond each of the
    // four edges.
    const Case cases[] = {
        {318, 230, 0, 0},  {341, 253, 0, 0},  {342, 254, 1, 1},  {534, 230, 0, 9},  {557, 469, 9, 9},
        {317, 240, -1, 0}, {558, 240, -1, 0}, {330, 229, -1, 0}, {330, 470, -1, 0}, {100, 500, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.x << ", " << c.y);
        // Without a fresh grid, a cell painted by an earlier case would still be there and spoil
        // the comparison.
        SetUp();
        puzzle_left_down(c.x, c.y);
        EXPECT_EQ(left_drag, c.row >= 0 ? 1 : 0);
        puzzle_left_up(c.x, c.y);
        EXPECT_EQ(left_drag, 0);
        std::string expected = rows_of("..........");
        if (c.row >= 0) {
            // For cell (9, 9) this is index 9 * 11 + 9 = 108, the last character of the string.
            expected[c.row * 11 + c.col] = '#';
        }
        EXPECT_EQ(states(), expected);
    }
}

TEST_F(Editing, LeftClickPaintsThenUnpaintsKeepingTheColour) {
    left_drag_cells(2, 3, 2, 3);
    EXPECT_EQ(at(2, 3).state, Filled);
    EXPECT_EQ(at(2, 3).color, 3);
    // With a current colour other than the cell's, the second click shows that unpainting changes
    // the state and leaves the stored colour 3 alone.
    current_color = 6;
    left_drag_cells(2, 3, 2, 3);
    EXPECT_EQ(at(2, 3).state, Undecided);
    EXPECT_EQ(at(2, 3).color, 3);
    // A crossed-out cell counts as not filled, so one left click paints it straight away, in the
    // current colour.
    at(4, 4).state = Empty;
    left_drag_cells(4, 4, 4, 4);
    EXPECT_EQ(at(4, 4).state, Filled);
    EXPECT_EQ(at(4, 4).color, 6);
}

// The press may be any corner of the rectangle.
TEST_F(Editing, LeftDragPaintsRectanglesInEveryDirection) {
    struct Case {
        int32_t r0, c0, r1, c1;
    };
    // The same rectangle, rows 1 to 3 and columns 2 to 5, pressed in turn at its top left, bottom
    // right, bottom left and top right corner.
    const Case cases[] = {{1, 2, 3, 5}, {3, 5, 1, 2}, {3, 2, 1, 5}, {1, 5, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r0 << "," << c.c0 << " to " << c.r1 << "," << c.c1);
        SetUp();
        left_drag_cells(c.r0, c.c0, c.r1, c.c1);
        EXPECT_EQ(states(),
                  "........../..####..../..####..../..####..../........../"
                  "........../........../........../........../..........");
        for (int32_t r = 1; r <= 3; ++r) {
            for (int32_t col = 2; col <= 5; ++col) {
                EXPECT_EQ(at(r, col).color, 3);
            }
        }
        EXPECT_EQ(previews(), rows_of(".........."));
    }
}

TEST_F(Editing, MixedRectangleIsPaintedWholeAllFilledIsUndone) {
    // The 2 x 2 block now holds two filled cells, one empty and one undecided. One cell that is
    // not filled is enough for the drag to paint all four, replacing the old colours 5 and 2 with
    // 3.
    at(0, 0) = Cell{Filled, 5, 0};
    at(0, 1) = Cell{Empty, 0, 0};
    at(1, 0) = Cell{Filled, 2, 0};
    left_drag_cells(0, 0, 1, 1);
    for (int32_t r = 0; r <= 1; ++r) {
        for (int32_t c = 0; c <= 1; ++c) {
            EXPECT_EQ(at(r, c).state, Filled);
            EXPECT_EQ(at(r, c).color, 3);
        }
    }
    // All four cells are filled now, so the next drag unpaints them. The differing colours 5 and 3
    // must both survive, and the current colour 1 must appear nowhere.
    at(0, 0).color = 5;
    current_color = 1;
    left_drag_cells(1, 1, 0, 0);
    EXPECT_EQ(states(), rows_of(".........."));
    EXPECT_EQ(at(0, 0).color, 5);
    EXPECT_EQ(at(1, 1).color, 3);
}

TEST_F(Editing, RightClickCrossesOutAndUncrosses) {
    // Crossing out a filled cell needs no unpainting first, and its colour 4 stays stored under
    // the cross.
    at(0, 1) = Cell{Filled, 4, 0};
    right_drag_cells(0, 0, 0, 0);
    right_drag_cells(0, 1, 0, 1);
    EXPECT_EQ(at(0, 0).state, Empty);
    EXPECT_EQ(at(0, 1).state, Empty);
    EXPECT_EQ(at(0, 1).color, 4);
    right_drag_cells(0, 0, 0, 0);
    EXPECT_EQ(at(0, 0).state, Undecided);
}

TEST_F(Editing, RightDragCrossesRectanglesAndUndoesAllEmpty) {
    at(5, 5) = Cell{Filled, 2, 0};
    right_drag_cells(6, 6, 4, 3);
    EXPECT_EQ(states(),
              "........../........../........../........../...xxxx.../"
              "...xxxx.../...xxxx.../........../........../..........");
    EXPECT_EQ(at(5, 5).color, 2);
    // The other diagonal of the same twelve cells. All are empty, so all become undecided,
    // including (5, 5), which was filled before the first drag and does not get that state back.
    right_drag_cells(4, 6, 6, 3);
    EXPECT_EQ(states(), rows_of(".........."));
}

// A release counts only when the last press of the same button and the
// release both lie on the grid.
TEST_F(Editing, PressAndReleaseOnDifferentSidesOfTheGridChangeNothing) {
    puzzle_left_down(example_x(1), example_y(1));
    puzzle_mouse_move(example_x(3), example_y(3));
    ASSERT_EQ(previews()[1 * 11 + 1], 'p');
    puzzle_left_up(600, 300);
    EXPECT_EQ(states(), rows_of(".........."));
    EXPECT_EQ(previews(), rows_of(".........."));
    EXPECT_EQ(left_drag, 0);

    // Press beside the grid; the earlier drag cell is stale and unused.
    puzzle_left_down(600, 300);
    puzzle_left_up(example_x(2), example_y(2));
    EXPECT_EQ(states(), rows_of(".........."));

    // The right button in both orders: pressed on the grid and released beside it, then the
    // reverse.
    puzzle_right_down(example_x(1), example_y(1));
    puzzle_right_up(600, 300);
    puzzle_right_down(600, 300);
    puzzle_right_up(example_x(2), example_y(2));
    EXPECT_EQ(states(), rows_of(".........."));
}

TEST_F(Editing, PreviewFollowsTheDragAndFreezesOffTheGrid) {
    puzzle_mouse_move(example_x(2), example_y(2));
    EXPECT_EQ(previews(), rows_of(".........."));  // no press yet

    puzzle_left_down(example_x(1), example_y(1));
    puzzle_mouse_move(example_x(3), example_y(2));
    const std::string first =
        "........../.ppp....../.ppp....../........../........../"
        "........../........../........../........../..........";
    EXPECT_EQ(previews(), first);
    puzzle_mouse_move(600, 300);
    // Column 5 is within the grid, but row 12 lies at y 242 + 24 * 12 = 530, below the last grid
    // pixel 469, so the preview stays as it was.
    puzzle_mouse_move(example_x(5), example_y(12));
    EXPECT_EQ(previews(), first);
    // The rectangle is rebuilt from the pressed cell (1, 1) to the new cell (0, 0), so cells
    // previewed earlier but now outside it are cleared.
    puzzle_mouse_move(example_x(0), example_y(0));
    EXPECT_EQ(previews(),
              "pp......../pp......../........../........../........../"
              "........../........../........../........../..........");
    EXPECT_EQ(states(), rows_of(".........."));  // moves change no state
    puzzle_left_up(example_x(0), example_y(0));
    EXPECT_EQ(previews(), rows_of(".........."));
    puzzle_mouse_move(example_x(4), example_y(4));
    EXPECT_EQ(previews(), rows_of(".........."));  // drag over
}

TEST_F(Editing, PressOnACluePreviewsNothing) {
    puzzle_left_down(300, 240);
    EXPECT_EQ(left_drag, 0);
    puzzle_mouse_move(example_x(2), example_y(2));
    EXPECT_EQ(previews(), rows_of(".........."));
}

TEST_F(Editing, RightButtonShowsNoPreviewAndClearsALeftOne) {
    puzzle_right_down(example_x(0), example_y(0));
    puzzle_mouse_move(example_x(2), example_y(2));
    EXPECT_EQ(previews(), rows_of(".........."));
    puzzle_right_up(example_x(0), example_y(0));

    puzzle_left_down(example_x(5), example_y(5));
    puzzle_mouse_move(example_x(6), example_y(5));
    ASSERT_EQ(previews()[5 * 11 + 6], 'p');
    // A whole right click during a left drag wipes the preview and crosses out its own cell, but
    // the left drag stays active. The next move therefore previews again from the original press
    // at (5, 5).
    puzzle_right_down(example_x(9), example_y(9));
    puzzle_right_up(example_x(9), example_y(9));
    EXPECT_EQ(previews(), rows_of(".........."));
    EXPECT_EQ(at(9, 9).state, Empty);
    EXPECT_EQ(left_drag, 1);
    puzzle_mouse_move(example_x(6), example_y(6));
    EXPECT_EQ(previews(),
              "........../........../........../........../........../"
              ".....pp.../.....pp.../........../........../..........");
}

// Row clues sit left of the gap at x 291-314 (last clue), 267-290, 243-266;
// column clues above it at y 203-226 (last clue), 179-202, 155-178, 131-154.
TEST_F(Editing, ClickOnAClueCellPicksItsColour) {
    struct Case {
        const char* where;
        int32_t x, y, expected;  // 99: colour unchanged
    };
    // Clues are packed against the grid, so a line with fewer clues than the longest leaves its
    // outer cells blank, and clicks there change nothing. A zero-length clue still has a colour to
    // pick, here 15.
    const Case cases[] = {
        {"row 0, last clue", 314, 230, 3},
        {"row 0, last clue, far edge", 291, 253, 3},
        {"row 0, middle clue", 290, 240, 2},
        {"row 0, middle clue, far edge", 267, 240, 2},
        {"row 0, first clue", 266, 240, 1},
        {"row 0, first clue, left edge", 243, 240, 1},
        {"left of the row clues", 242, 240, 99},
        {"row gap", 315, 240, 99},
        {"row gap, grid side", 317, 240, 99},
        {"row 1, its one clue", 300, 254, 4},
        {"row 1, cell showing no clue", 280, 264, 99},
        {"row 1, outer cell showing no clue", 250, 264, 99},
        {"row 2, zero-length clue", 300, 288, 15},
        {"row 9", 300, 469, 1},
        {"below the row clues", 300, 470, 99},
        {"above the row clues", 300, 229, 99},
        {"column 0, last clue", 318, 226, 8},
        {"column 0, last clue, top", 341, 203, 8},
        {"column 0, third clue", 330, 202, 7},
        {"column 0, second clue", 330, 178, 6},
        {"column 0, first clue", 330, 131, 5},
        {"above the column clues", 330, 130, 99},
        {"column gap", 330, 227, 99},
        {"column gap, grid side", 330, 229, 99},
        {"column 1, its one clue", 342, 215, 9},
        {"column 1, cell showing no clue", 350, 190, 99},
        {"column 2, zero-length clue", 370, 215, 15},
        {"column 9", 557, 215, 1},
        {"right of the column clues", 558, 215, 99},
        {"corner between the clue areas", 300, 215, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Set before each click, as a colour picked by the previous case would otherwise hide a
        // click that does nothing.
        current_color = 99;
        puzzle_left_down(c.x, c.y);
        EXPECT_EQ(current_color, c.expected);
        EXPECT_EQ(left_drag, 0);
        EXPECT_EQ(game_mode, 1);
        puzzle_left_up(c.x, c.y);
        EXPECT_EQ(states(), rows_of(".........."));
    }
}

TEST_F(Editing, MenuCornerReturnsToTheMenu) {
    struct Case {
        int32_t x, y, game_mode, hover;
    };
    // The corner reaches up to and including x 83 and y 40; one pixel further on either axis is
    // outside.
    const Case cases[] = {{83, 40, 0, 1}, {0, 0, 0, 1}, {84, 40, 1, 0}, {83, 41, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel " << c.x << ", " << c.y);
        game_mode = 1;
        // Starting from the opposite value makes the check fail if the move leaves the hover flag
        // untouched.
        menu_label_hover = 1 - c.hover;
        puzzle_mouse_move(c.x, c.y);
        EXPECT_EQ(menu_label_hover, c.hover);
        puzzle_left_down(c.x, c.y);
        EXPECT_EQ(game_mode, c.game_mode);
        EXPECT_EQ(left_drag, 0);
    }
}

// The corner press changes only the mode, so the menu reopens on the page it last showed.
TEST_F(Editing, MenuCornerKeepsTheMenuPage) {
    menu_page = 9;
    puzzle_left_down(10, 10);
    EXPECT_EQ(game_mode, 0);
    EXPECT_EQ(menu_page, 9);
    EXPECT_EQ(menu_label_hover, 0);  // only moves change it
}

}  // namespace
