// The diagnostic test mode runs without a window or a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "model/puzzle.h"
#include "shell/main_loop.h"
#include "solver/search.h"

namespace {

// Lengths of the runs of filled cells along one line of the result grid.
std::vector<int32_t> result_runs(int32_t first, int32_t count, int32_t step) {
    std::vector<int32_t> runs;
    int32_t run = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (result_cells[first + i * step].state == Filled) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0) runs.push_back(run);
    return runs;
}

std::vector<int32_t> clue_runs(const ClueList& clues) {
    std::vector<int32_t> runs;
    for (const Clue& clue : clues)
        if (clue.length > 0) runs.push_back(clue.length);
    return runs;
}

TEST(TestMode, SolvesTestFileOnceWithoutADisplay) {
    unsetenv("DISPLAY");
    std::filesystem::remove("generated.zmb");
    // 2 rows, 3 columns, solved by line logic alone:  ###
    //                                                 .#.
    std::ofstream("test.zmb", std::ios::binary) << "2\r\n3\r\n3 \r\n1 \r\n\r\n1 \r\n2 \r\n1 \r\n";
    result_cells.clear();
    solved = 0;

    EXPECT_EQ(run_test_mode(), 0);
    EXPECT_TRUE(std::filesystem::exists("generated.zmb"));
    // test.zmb replaced the generated puzzle, and the search solved it.
    EXPECT_EQ(puzzle.height, 2);
    EXPECT_EQ(puzzle.width, 3);
    EXPECT_EQ(solved, 1);
    const CellState expected[] = {Filled, Filled, Filled, Empty, Filled, Empty};
    ASSERT_EQ(result_cells.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(result_cells[i].state, expected[i]) << "cell " << i;
    // The player's grid is not touched by the diagnostic solve.
    for (const Cell& c : puzzle.cells) EXPECT_EQ(c.state, Undecided);
}

// The generated puzzle comes from the clock, so only what holds for any
// puzzle is checked: the search decides cells, and a grid it calls solved
// is complete and matches every clue.
TEST(TestMode, WithoutTestFileTheGeneratedPuzzleIsSolved) {
    unsetenv("DISPLAY");
    std::filesystem::remove("test.zmb");
    result_cells.clear();
    solved = 0;
    EXPECT_EQ(run_test_mode(), 0);
    EXPECT_TRUE(std::filesystem::exists("generated.zmb"));
    EXPECT_EQ(puzzle.width, 10);
    EXPECT_EQ(puzzle.height, 10);
    ASSERT_EQ(result_cells.size(), 100u);
    ASSERT_EQ(puzzle.clue_lists.size(), 20u);
    int32_t undecided = 0;
    for (const Cell& c : result_cells)
        if (c.state == Undecided) ++undecided;
    EXPECT_LT(undecided, 100);
    EXPECT_EQ(solved, undecided == 0 ? 1 : 0);
    if (solved) {
        for (int32_t r = 0; r < 10; ++r) EXPECT_EQ(result_runs(r * 10, 10, 1), clue_runs(puzzle.clue_lists[r])) << r;
        for (int32_t c = 0; c < 10; ++c) EXPECT_EQ(result_runs(c, 10, 10), clue_runs(puzzle.clue_lists[10 + c])) << c;
    }
}

}  // namespace
