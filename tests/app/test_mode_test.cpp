// The diagnostic test mode runs without a window or a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/puzzle.h"
#include "shell/main_loop.h"
#include "solver/search.h"

namespace {

TEST(TestMode, SolvesTestFileOnceWithoutADisplay) {
    unsetenv("DISPLAY");
    std::filesystem::remove("generated.zmb");
    // 2 rows, 3 columns: row 0 holds a run of 2 at the left, row 1 nothing.
    std::ofstream("test.zmb", std::ios::binary) << "2\r\n3\r\n2 \r\n0 \r\n\r\n1 \r\n1 \r\n0 \r\n";
    result_cells.clear();

    EXPECT_EQ(run_test_mode(), 0);
    EXPECT_TRUE(std::filesystem::exists("generated.zmb"));
    // test.zmb replaced the generated puzzle, and the solver ran over it.
    EXPECT_EQ(puzzle.height, 2);
    EXPECT_EQ(puzzle.width, 3);
    EXPECT_EQ(result_cells.size(), 6u);
    // The player's grid is not touched by the diagnostic solve.
    for (const Cell& c : puzzle.cells) EXPECT_EQ(c.state, Undecided);
}

TEST(TestMode, WithoutTestFileTheGeneratedPuzzleIsSolved) {
    unsetenv("DISPLAY");
    std::filesystem::remove("test.zmb");
    result_cells.clear();
    EXPECT_EQ(run_test_mode(), 0);
    EXPECT_TRUE(std::filesystem::exists("generated.zmb"));
    EXPECT_EQ(puzzle.width, 10);
    EXPECT_EQ(puzzle.height, 10);
    EXPECT_EQ(result_cells.size(), 100u);
}

}  // namespace
