// Puzzles larger than the generator makes, as dudovado-solve reads them:
// lines longer than a machine word, and the time a whole Solve takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/generator.h"
#include "model/puzzle.h"
#include "solver/search.h"
#include "solver/solver_state.h"
#include "solver/trace.h"
#include "tests/solver/solver_test_support.h"

namespace {

// Clue lengths of count cells of a painted grid, every step-th from first.
std::vector<int32_t> runs_of(const std::string& grid, size_t first, size_t count, size_t step) {
    std::vector<int32_t> runs;
    int32_t run = 0;
    for (size_t i = 0; i < count; ++i) {
        if (grid[first + i * step] == 'o') {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0) runs.push_back(run);
    if (runs.empty()) runs.push_back(0);
    return runs;
}

// A random painting with four cells in five filled, installed as the
// current puzzle by its clues on an empty grid.
std::string set_painted_puzzle(size_t width, size_t height, uint32_t seed) {
    std::mt19937 random(seed);
    std::string painting;
    for (size_t i = 0; i < width * height; ++i) painting += random() % 100 < 80 ? 'o' : '+';
    std::vector<std::vector<int32_t>> rows;
    std::vector<std::vector<int32_t>> cols;
    for (size_t r = 0; r < height; ++r) rows.push_back(runs_of(painting, r * width, width, 1));
    for (size_t c = 0; c < width; ++c) cols.push_back(runs_of(painting, c, height, width));
    set_puzzle(rows, cols);
    return painting;
}

std::string result_text() { return cells_text(result_cells.data(), static_cast<int32_t>(result_cells.size())); }

TEST(LargePuzzle, LinesLongerThanAWordAreSolved) {
    // 90 wide and 70 high, so that a swap of rows and columns shows.
    const std::string painting = set_painted_puzzle(90, 70, 1);
    EXPECT_EQ(solve_puzzle(CopyResult::Yes), Solved);
    EXPECT_EQ(result_text(), painting);
    EXPECT_EQ(cells_text(puzzle.cells.data(), static_cast<int32_t>(puzzle.cells.size())), painting);
}

// The fastest of a few runs, so that a busy machine does not make a slow
// solver of a fast one.
double fastest_solve_ms(const Puzzle& installed, uint8_t colour, int runs) {
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        puzzle = installed;
        colour_mode = colour;
        tasks = TaskList{};
        const auto start = std::chrono::steady_clock::now();
        solve_puzzle(CopyResult::Yes);
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

// Far above what the solver takes (make bench), so that only a solver
// grown many times slower fails.
TEST(LargePuzzle, SolveTimes) {
    if (trace_enabled) GTEST_SKIP() << "the trace writes the whole puzzle at every line";
    init_puzzle();
    build_palette();
    for (uint8_t colour : {uint8_t{0}, uint8_t{1}}) {
        colour_mode = colour;
        generate_puzzle_with_seed(5);
        EXPECT_LT(fastest_solve_ms(puzzle, colour, 20), 1.0) << "10 x 10, colour " << int{colour};
    }
    set_painted_puzzle(100, 100, 100);
    EXPECT_LT(fastest_solve_ms(puzzle, 0, 3), 50.0) << "100 x 100";
}

}  // namespace
