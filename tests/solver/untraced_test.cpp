// The solver as the game is built by default: no trace file, and the same
// result as the traced solve checked in under data/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "solver/search.h"
#include "solver/trace.h"
#include "tests/solver/solver_test_support.h"

namespace {

const std::string data_dir = DUDOVADO_SOURCE_DIR "/tests/solver/data/";

// The rows of the last state dump of a checked-in trace, as cell text.
std::string last_traced_grid(const std::string& name, int32_t height) {
    const std::vector<std::string> lines = split_lines(from_cp1251(file_bytes(data_dir + name)));
    size_t last = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "Result:") last = i;
    std::string grid;
    for (int32_t r = 0; r < height; ++r) {
        const std::string& row = lines[last + 1 + r];
        for (size_t i = 2; i < row.size() && row[i] != ':'; i += 2) grid += row[i];
    }
    return grid;
}

TEST(Untraced, NoFileAndTheTracedResult) {
    if (trace_enabled) GTEST_SKIP() << "built with DUDOVADO_TRACE";
    init_puzzle();
    build_palette();
    ASSERT_TRUE(read_puzzle_file(data_dir + "trace_bw.zmb"));
    EXPECT_EQ(solve_puzzle(CopyResult::No), Solved);
    EXPECT_FALSE(std::filesystem::exists("test_solver.txt"));
    EXPECT_EQ(cells_text(result_cells.data(), static_cast<int32_t>(result_cells.size())),
              last_traced_grid("trace_bw.txt", puzzle.height));
}

}  // namespace
