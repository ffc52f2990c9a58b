// The trace of a whole solve, byte for byte, and the dumps' special cases.
#include "solver/trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/generator.h"
#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "solver/line_solver.h"
#include "solver/search.h"
#include "solver/solver_state.h"
#include "tests/solver/solver_test_support.h"

namespace {

// The cases run in a scratch folder, so the fixtures are named from the source tree.
const std::string data_dir = DUDOVADO_SOURCE_DIR "/tests/solver/data/";

// The test mode's sequence on a copy of a checked-in puzzle.
void run_test_mode_solve(const std::string& fixture) {
    std::filesystem::copy_file(data_dir + fixture, "test.zmb", std::filesystem::copy_options::overwrite_existing);
    init_puzzle();
    build_palette();
    generate_puzzle();
    // The puzzle read here takes the place of the one just generated.
    read_puzzle_file("test.zmb");
    solve_puzzle(CopyResult::No);
}

TEST(Trace, WholeSolveMatchesTheCheckedInTrace) {
    run_test_mode_solve("trace_bw.zmb");
    const std::string written = file_bytes("test_solver.txt");
    const std::string expected = file_bytes(data_dir + "trace_bw.txt");
    // A missing file reads as empty, so without this check two missing files would compare equal.
    ASSERT_FALSE(expected.empty());
    // EXPECT_EQ would print both whole traces on a mismatch.
    EXPECT_TRUE(written == expected) << "test_solver.txt differs from " << data_dir << "trace_bw.txt";
}

TEST(Trace, OnlyTheFirstSolveOfARunIsTraced) {
    run_test_mode_solve("trace_bw.zmb");
    const std::string first = file_bytes("test_solver.txt");
    solve_puzzle(CopyResult::No);
    // Equal bytes mean that the second solve neither added to the file nor started it again.
    EXPECT_EQ(file_bytes("test_solver.txt"), first);
}

TEST(Trace, LineWithoutClues) {
    trace_open();
    TraceTail tail;
    // The first call discards what the file already holds, so the next one returns the dumps
    // alone.
    tail.take();
    set_line(".o+", {});
    dump_line();
    dump_ranges();
    EXPECT_EQ(tail.take(), (std::vector<std::string>{"  . o + : ", "  0 1 2 "}));
}

TEST(Trace, CellSymbols) {
    trace_open();
    TraceTail tail;
    tail.take();
    set_line(".3+", {clue(1, 0, 2, 3, 1)}, true);
    // 7 is none of the three states, and the line dump shows it as a question mark.
    line_cells[0].state = 7;
    dump_line();
    EXPECT_EQ(tail.take(), (std::vector<std::string>{"  ? 3 + : 1(0-2-c3-+) ", "  0 1 2 "}));

    // In the whole-state dump a value outside the three states shows
    // nothing; black and white shows "o".
    colour_mode = 0;
    puzzle.width = 3;
    puzzle.height = 1;
    SolverState state;
    state.cells = cells_from("+o.");
    state.cells[2].state = 7;
    // One row and three columns need four lists. The clue's bounds, -1 and 5, lie off the line and
    // are printed unchanged.
    state.clue_lists = {ClueList{clue(1, -1, 5)}, ClueList{}, ClueList{}, ClueList{}};
    dump_result(state);
    EXPECT_EQ(tail.take(),
              (std::vector<std::string>{"Result:", "  + o  : 1(-1-5-c0-n) ", "", "  + : ", "  o : ", "   : ", ""}));
}

}  // namespace
