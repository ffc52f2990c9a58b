// Running out of memory inside a search level: the level's handler ends it
// with NotSolved and the program goes on.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "solver/search.h"
#include "solver/solver_state.h"
#include "tests/solver/failing_new.h"
#include "tests/solver/solver_test_support.h"

namespace {

// Rows oo+oo and +ooo+: solved in stage 2.
SearchResult solve_failing_after(long allocations) {
    set_puzzle({{2, 2}, {3}}, {{1}, {2}, {1}, {2}, {1}});
    tasks = TaskList{};
    prepare_solver(solver_state);
    SolverState copy = solver_state;
    fail_allocation_after(allocations);
    const SearchResult result = search(std::move(copy), 0);
    const bool failed = allocation_failed();
    fail_allocation_after(-1);
    return failed ? result : SearchResult(-1);
}

TEST(OutOfMemory, EndsTheLevelWithNotSolved) {
    // Failing at every allocation the search makes, one after another.
    int failures = 0;
    for (long n = 0; n < 200; ++n) {
        const SearchResult result = solve_failing_after(n);
        if (result == SearchResult(-1)) break;  // the search made fewer allocations
        ++failures;
        EXPECT_EQ(result, NotSolved) << n;
        // The placement stage decides nothing, so whatever stage completed
        // last, an interrupted search leaves the empty grid.
        EXPECT_EQ(cells_text(result_cells.data(), 10), "..........") << n;
    }
    EXPECT_GT(failures, 5);
    // Without a failure the same search completes the grid.
    EXPECT_EQ(solve_failing_after(-1), SearchResult(-1));
    EXPECT_EQ(cells_text(result_cells.data(), 10), "oo+oo+ooo+");
}

TEST(OutOfMemory, IsTraced) {
    solve_failing_after(3);
    const std::vector<std::string> trace = split_lines(from_cp1251(file_bytes("test_solver.txt")));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "Где-то ошибка!!!!!!!!!!!!!!!!!!!!!!!!!!");
}

}  // namespace
