/*
 * Sends hover and click pixels to the menu handlers and reads back the process-wide state they
 * change: game_mode (0 while the menu is up, 1 once the puzzle is shown, 2 after Exit), menu_page,
 * puzzle_ready, the colour choice and the puzzle itself. That state outlives a test, so the
 * fixture rebuilds it before each one, and tests that loop over cases put back what their clicks
 * changed. Opening an address and showing a message box go to fakes that record the call. Generate
 * and Solve run in full, so a generated puzzle is checked by its properties and not against a
 * fixed picture.
 */
#include "shell/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/layout.h"
#include "model/puzzle.h"
#include "platform/system.h"
#include "solver/clue_check.h"
#include "solver/search.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/failing_writers.h"
#include "tests/support/fake_system.h"

namespace {

// Starts each test in the menu on page 2 with the 10 x 10 colour example loaded and puzzle_ready
// at 1, so Back and Solve act on a puzzle unless a test clears the flag.
class Menu : public ::testing::Test {
protected:
    // The order matters: reset_shell_state leaves game_mode at 1 and menu_page at 9, so the menu
    // values must be set after it. set_example_puzzle also switches colour_mode to 1, which tests
    // wanting black and white set back to 0.
    void SetUp() override {
        reset_shell_state();
        set_example_puzzle();
        game_mode = 0;
        menu_page = 2;
        opened.clear();
        fake_system::on_open_address([this](const std::string& address) {
            opened.push_back(address);
            return open_result;
        });
    }
    // The handler set in SetUp captures this, so it must be replaced before the fixture object is
    // destroyed.
    void TearDown() override { fake_system::on_open_address({}); }

    std::vector<std::string> opened;
    // What the fake reports for an attempt to open the address; it is read at the time of the
    // call, so a test can change it after SetUp.
    bool open_result = true;
};

// Every button reacts from its first to its last pixel; the pixel rows and
// columns on its edges hit nothing.
TEST_F(Menu, HoverFollowsButtonPixels) {
    struct Case {
        int32_t x, y, expected;
    };
    std::vector<Case> cases;
    struct Span {
        int32_t command, left, right, top, bottom;
    };
    // Both ends of a span belong to the button. Buttons in a column are 36 pixels apart and 35
    // high, which leaves one dead row between them: Back ends at 119, Generate starts at 121, and
    // 120 hits neither.
    const Span spans[] = {
        {Back, 41, 183, 85, 119},     {Generate, 41, 183, 121, 155},   {Solve, 41, 183, 157, 191},
        {Options, 41, 183, 193, 227}, {HomePage, 41, 183, 229, 263},   {About, 41, 183, 265, 299},
        {Exit, 41, 183, 301, 335},    {BlackWhite, 329, 471, 85, 119}, {Color, 329, 471, 121, 155},
    };
    // Four corners must hit, and the pixel just outside the middle of each side must miss. For
    // Back the middle is (112, 102), so the misses are (40, 102), (184, 102), (112, 84) and (112,
    // 120).
    for (const Span& s : spans) {
        int32_t mid_x = (s.left + s.right) / 2;
        int32_t mid_y = (s.top + s.bottom) / 2;
        cases.push_back({s.left, s.top, s.command});
        cases.push_back({s.right, s.bottom, s.command});
        cases.push_back({s.left, s.bottom, s.command});
        cases.push_back({s.right, s.top, s.command});
        cases.push_back({s.left - 1, mid_y, no_button});
        cases.push_back({s.right + 1, mid_y, no_button});
        cases.push_back({mid_x, s.top - 1, no_button});
        cases.push_back({mid_x, s.bottom + 1, no_button});
    }
    cases.push_back({400, 300, no_button});
    cases.push_back({0, 0, no_button});
    for (const Case& c : cases) {
        // A stale value before every move, so a miss passes only if the handler writes no_button
        // and does not merely leave the old hover alone.
        hover_command = 77;
        menu_mouse_move(c.x, c.y);
        EXPECT_EQ(hover_command, c.expected) << "pixel " << c.x << ", " << c.y;
    }
}

// Clicks and hover do not look at the page a button is drawn on.
TEST_F(Menu, HiddenOptionsButtonsReactOnOtherPages) {
    for (int32_t page : {2, 9}) {
        // The click at the end of the first pass changes the page, the colours and puzzle_ready,
        // so the second pass needs the whole set-up again.
        SetUp();
        menu_page = page;
        // Not 0, so that the reset to colour 0 shows; colour_mode and puzzle_ready are likewise 1
        // from SetUp.
        current_color = 4;
        menu_mouse_move(400, 100);
        EXPECT_EQ(hover_command, BlackWhite);
        menu_left_down(400, 100);
        EXPECT_EQ(menu_page, 5);
        EXPECT_EQ(colour_mode, 0);
        EXPECT_EQ(current_color, 0);
        EXPECT_EQ(puzzle_ready, 0);
    }
}

TEST_F(Menu, CommandEffects) {
    // ready_before is set ahead of the click at (x, y); the fields after it are the values
    // expected once the click is handled.
    struct Case {
        const char* name;
        int32_t x, y;
        uint8_t ready_before;
        int32_t game_mode, menu_page;
        uint8_t puzzle_ready, colour_mode;
        int32_t current_color;
    };
    // Before each click: menu shown on page 2, colour mode, colour 3.
    const Case cases[] = {
        {"Back with a puzzle", 100, 100, 1, 1, 0, 1, 1, 3},
        {"Back without a puzzle", 100, 100, 0, 0, 0, 0, 1, 3},
        {"Solve without a puzzle", 100, 170, 0, 0, 4, 0, 1, 3},
        {"Options", 100, 210, 1, 0, 5, 1, 1, 3},
        {"Home Page", 100, 240, 1, 0, 7, 1, 1, 3},
        {"About", 100, 280, 1, 0, 9, 1, 1, 3},
        {"Exit", 100, 320, 1, 2, 8, 1, 1, 3},
        {"Black-White", 400, 100, 1, 0, 5, 0, 0, 0},
        {"Color", 400, 140, 1, 0, 5, 0, 1, 3},
        {"Color without a puzzle", 400, 140, 0, 0, 5, 0, 1, 3},
        {"no button", 300, 400, 1, 0, 2, 1, 1, 3},
        {"between Back and Generate", 100, 120, 1, 0, 2, 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_mode = 0;
        menu_page = 2;
        colour_mode = 1;
        current_color = 3;
        puzzle_ready = c.ready_before;
        // A mark on the grid that would be lost if one of these commands cleared or replaced the
        // puzzle.
        puzzle.cells[5].state = Filled;
        menu_left_down(c.x, c.y);
        EXPECT_EQ(game_mode, c.game_mode);
        EXPECT_EQ(menu_page, c.menu_page);
        EXPECT_EQ(puzzle_ready, c.puzzle_ready);
        EXPECT_EQ(colour_mode, c.colour_mode);
        EXPECT_EQ(current_color, c.current_color);
        // Only Generate and Solve on a ready puzzle touch the grid.
        EXPECT_EQ(puzzle.cells[5].state, Filled);
    }
}

// Black-White is clicked while colour_mode is already 0. puzzle_ready drops all the same, so Back
// then changes the page to 0 but cannot leave the menu.
TEST_F(Menu, ChoosingTheSameKindStillClearsPuzzleReady) {
    colour_mode = 0;
    menu_left_down(400, 100);  // Black-White
    EXPECT_EQ(puzzle_ready, 0);
    menu_left_down(100, 100);  // Back
    EXPECT_EQ(game_mode, 0);
    EXPECT_EQ(menu_page, 0);
}

TEST_F(Menu, HomePageOpensTheConfiguredAddressOnce) {
    menu_left_down(100, 240);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], DUDOVADO_HOME_PAGE);
    // The comparison above would also hold if the configured address were empty, so that is ruled
    // out separately.
    EXPECT_FALSE(opened[0].empty());
}

// Opened or not, the menu stays; only a failure shows a box, which names
// the address.
TEST_F(Menu, HomePageWithoutABrowserSaysSo) {
    for (bool result : {true, false}) {
        SCOPED_TRACE(result);
        open_result = result;
        opened.clear();
        std::vector<std::string> boxes;
        // Caption, text and icon are joined into one string, so a single comparison checks all
        // three. The handler holds a reference to the local boxes and must be removed before the
        // pass ends.
        fake_system::on_message_box(
            [&boxes](const std::string& text, const std::string& caption, platform::BoxIcon icon) {
                boxes.push_back(caption + "|" + text + "|" + (icon == platform::BoxIcon::Error ? "error" : "none"));
            });
        menu_left_down(100, 240);
        fake_system::on_message_box({});
        EXPECT_EQ(opened.size(), 1u);
        EXPECT_EQ(menu_page, 7);
        EXPECT_EQ(game_mode, 0);
        if (result) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], std::string("Home Page|No browser could open ") + DUDOVADO_HOME_PAGE + ".|error");
        }
    }
}

TEST_F(Menu, GenerateMakesAFreshPuzzleOfTheChosenKind) {
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(mode));
        game_mode = 0;
        puzzle_ready = 0;
        colour_mode = mode;
        // Every cell starts out Filled, so a single cell left over from the old grid fails the
        // check for Undecided below.
        puzzle.cells.assign(puzzle.cells.size(), Cell{Filled, 3, 1});
        menu_left_down(100, 140);
        EXPECT_EQ(game_mode, 1);
        EXPECT_EQ(menu_page, 2);
        EXPECT_EQ(puzzle_ready, 1);
        EXPECT_EQ(colour_mode, mode);
        EXPECT_EQ(puzzle.width, 10);
        EXPECT_EQ(puzzle.height, 10);
        ASSERT_EQ(puzzle.cells.size(), 100u);
        for (const Cell& cell : puzzle.cells) {
            EXPECT_EQ(cell.state, Undecided);
        }
        // One clue list for each of the 10 rows and 10 columns.
        EXPECT_EQ(puzzle.clue_lists.size(), 20u);
    }
}

// A puzzle file that fails is told once, in a box that names the file and
// the reason; the new puzzle is there all the same, clues on an empty grid,
// and Solve works on it.
TEST_F(Menu, GenerateWhereThePuzzleFileFailsSaysSoAndShowsThePuzzle) {
    // A null writer keeps the one already installed, and a null text means that no box may appear.
    // The mode also picks the file name in the message: .zmb for 0, .czmb for 1.
    struct Case {
        const char* name;
        PuzzleFileWriter writer;
        uint8_t mode;
        const char* text;
    };
    const Case cases[] = {
        {"cannot write", failing_writers::refused, 0,
         "The new puzzle could not be written to generated.zmb: Permission denied.\nIt is shown all the same."},
        {"cannot write, colour", failing_writers::refused, 1,
         "The new puzzle could not be written to generated.czmb: Permission denied.\nIt is shown all the same."},
        {"not read back", failing_writers::lost, 0,
         "The new puzzle written to generated.zmb could not be read back: No such file or directory.\nIt is shown "
         "all the same."},
        {"not read back, colour", failing_writers::garbled, 1,
         "The new puzzle written to generated.czmb could not be read back: it holds no puzzle.\nIt is shown all the "
         "same."},
        {"written", nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_shell_state();
        game_mode = 0;
        puzzle_ready = 0;
        colour_mode = c.mode;
        std::vector<std::string> boxes;
        fake_system::on_message_box(
            [&boxes](const std::string& text, const std::string& caption, platform::BoxIcon icon) {
                boxes.push_back(caption + "|" + text + "|" + (icon == platform::BoxIcon::Error ? "error" : "none"));
            });
        {
            // The inner block limits this object's life to the click, so it is gone before Solve
            // is tried below.
            const WriterInPlace writer(c.writer ? c.writer : puzzle_file_writer);
            menu_left_down(100, 140);
        }
        fake_system::on_message_box({});
        if (c.text) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], std::string("Generate|") + c.text + "|error");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(game_mode, 1);
        EXPECT_EQ(puzzle_ready, 1);
        EXPECT_EQ(colour_mode, c.mode);
        ASSERT_EQ(puzzle.cells.size(), 100u);
        for (const Cell& cell : puzzle.cells) EXPECT_EQ(cell.state, Undecided);
        ASSERT_EQ(puzzle.clue_lists.size(), 20u);
        // Lists 0 to 9 are rows and 10 to 19 columns. Each filled cell is counted once in its row
        // and once in its column, so the two sums agree if both sets of clues describe the same
        // picture; a sum above 0 rules out a blank one.
        int32_t row_sum = 0, col_sum = 0;
        for (size_t i = 0; i < 20; ++i)
            for (const Clue& clue : puzzle.clue_lists[i]) (i < 10 ? row_sum : col_sum) += clue.length;
        EXPECT_GT(row_sum, 0);
        EXPECT_EQ(row_sum, col_sum);
        EXPECT_GT(row_clue_cells, 0);
        EXPECT_GT(col_clue_cells, 0);
        if (c.mode == 1) {
            // The swatch holds the colour of the long run in every row.
            bool every_row = true;
            for (size_t r = 0; r < 10; ++r) {
                bool found = false;
                for (const Clue& clue : puzzle.clue_lists[r]) found = found || clue.color == current_color;
                every_row = every_row && found;
            }
            EXPECT_TRUE(every_row);
        }
        // Solve fills in the answer of these clues.
        game_mode = 0;
        menu_left_down(100, 170);
        // Line logic and search may fail to finish a generated puzzle, so the full check against
        // the clues applies only when solved is set. Some filled cells are expected either way.
        if (solved) {
            EXPECT_TRUE(grid_satisfies_clues(puzzle.cells, 10, 10, puzzle.clue_lists, c.mode == 1));
        }
        EXPECT_GT(std::count_if(puzzle.cells.begin(), puzzle.cells.end(),
                                [](const Cell& cell) { return cell.state == Filled; }),
                  0);
    }
}

// Rows  ###   columns  #  #  #
//       #..            #  .  .
//       ###            #  #  #
// is solved by line logic alone.
TEST_F(Menu, SolveFillsTheGridWithTheSolution) {
    // Rows come first, then columns, each run as length and colour. Two runs of 1 need 1 + 1 + 1 =
    // 3 cells, so columns 1 and 2 are forced, as are the lines with a run of 3.
    set_puzzle(3, 3, {{{3, 0}}, {{1, 0}}, {{3, 0}}, {{3, 0}}, {{1, 0}, {1, 0}}, {{1, 0}, {1, 0}}});
    colour_mode = 0;
    menu_left_down(100, 170);
    EXPECT_EQ(game_mode, 1);
    EXPECT_EQ(menu_page, 4);
    EXPECT_EQ(solved, 1);
    // Row by row, three characters each: index 4 is row 1, column 1, which must be Empty and not
    // just Undecided.
    const char* picture = "####..###";
    for (int32_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(puzzle.cells[i].state, picture[i] == '#' ? Filled : Empty);
        if (picture[i] == '#') {
            EXPECT_EQ(puzzle.cells[i].color, 0);
        }
    }
    EXPECT_TRUE(same_cells(puzzle.cells, result_cells));
}

// Row 0 full, row 1 empty, columns 2 and 3 hold only row 0; in rows 2 and 3
// of columns 0 and 1 either diagonal fits, so logic stops short and the
// search fails. The grid still shows what logic decided.
TEST_F(Menu, SolveCopiesTheResultEvenWhenTheSearchFails) {
    set_puzzle(4, 4, {{{4, 0}}, {{0, 0}}, {{1, 0}}, {{1, 0}}, {{1, 0}, {1, 0}}, {{1, 0}, {1, 0}}, {{1, 0}}, {{1, 0}}});
    colour_mode = 0;
    menu_left_down(100, 170);
    EXPECT_EQ(game_mode, 1);
    EXPECT_EQ(solved, 0);
    // Stops the test here if the size is wrong, since the cells are indexed directly below.
    ASSERT_EQ(puzzle.cells.size(), 16u);
    // The full row is decided by any line logic; the ambiguous block by none.
    for (int32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(puzzle.cells[cell_index(0, c)].state, Filled);
    }
    for (int32_t i : {cell_index(2, 0), cell_index(2, 1), cell_index(3, 0), cell_index(3, 1)}) {
        EXPECT_EQ(puzzle.cells[i].state, Undecided);
    }
    EXPECT_TRUE(same_cells(puzzle.cells, result_cells));
}

// A click tests every button, and hover takes the first: seen with two
// buttons laid over each other, which the real table never has.
TEST_F(Menu, ClickRunsThroughEveryButtonHoverTakesTheFirst) {
    // Placed directly after the first button and covering the same click point. The next
    // reset_shell_state clears and rebuilds the table, so the extra button does not reach other
    // tests.
    buttons.insert(buttons.begin() + 1, Button{"Over Back", 6, -10, 4, 1, About, 0});
    menu_mouse_move(100, 100);
    EXPECT_EQ(hover_command, Back);
    menu_left_down(100, 100);
    EXPECT_EQ(game_mode, 1);  // Back acted
    // Back alone would leave page 0, as in CommandEffects; 9 shows that About ran after it and
    // wrote the page last.
    EXPECT_EQ(menu_page, 9);  // and so did the button after it
}

}  // namespace
