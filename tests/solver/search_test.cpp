// The search driver: its two stages, what it leaves in the task list, and
// what survives from one solve to the next.
#include "solver/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "model/generator.h"
#include "solver/line_solver.h"
#include "solver/solver_state.h"
#include "solver/trace.h"
#include "tests/solver/solver_test_support.h"

namespace {

std::vector<int32_t> task_entries() { return std::vector<int32_t>(tasks.entries.begin(), tasks.entries.end()); }

std::vector<int32_t> every_line() {
    std::vector<int32_t> lines(static_cast<size_t>(puzzle.width + puzzle.height));
    std::iota(lines.begin(), lines.end(), 0);
    return lines;
}

std::string result_text() { return cells_text(result_cells.data(), static_cast<int32_t>(result_cells.size())); }

// The test mode's solve: the puzzle's cells stay as they were.
SearchResult solve() { return solve_puzzle(CopyResult::No); }

// Rows oo+oo and +ooo+: the rules complete it only in stage 2.
void set_two_by_five() { set_puzzle({{2, 2}, {3}}, {{1}, {2}, {1}, {2}, {1}}); }

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override { tasks = TaskList{}; }
};

TEST_F(SearchTest, FirstStagePlacesEveryLineOnceInOrder) {
    init_puzzle();
    generate_puzzle_with_seed(7);
    const int32_t calls = solve_calls;
    solve();
    const std::vector<std::string> trace = split_lines(from_cp1251(file_bytes("test_solver.txt")));
    const auto stage_end = std::find(trace.begin(), trace.end(), "Result after 1 algorithm:");
    ASSERT_NE(stage_end, trace.end());
    EXPECT_EQ(*(stage_end - 1), "Количество: " + std::to_string(calls + 20));

    std::vector<std::string> heads;
    for (auto it = trace.begin(); it != stage_end; ++it) {
        if (it->rfind("Строка:", 0) == 0 || it->rfind("Столбец:", 0) == 0) heads.push_back(*it);
        EXPECT_NE(*it, "Check_bound:");
    }
    std::vector<std::string> expected;
    for (int32_t r = 0; r < 10; ++r) expected.push_back("Строка:" + std::to_string(r));
    for (int32_t c = 0; c < 10; ++c) expected.push_back("Столбец:" + std::to_string(c));
    EXPECT_EQ(heads, expected);

    // Stage 2 starts with every line queued, rows first.
    const auto stage2_first = std::find(stage_end, trace.end(), "Строка:0");
    const auto mode = std::find_if(stage2_first, trace.end(),
                                   [](const std::string& line) { return line == "Bound:" || line == "Check_bound:"; });
    ASSERT_NE(mode, trace.end());
    EXPECT_EQ(*mode, "Check_bound:");
}

TEST_F(SearchTest, CompletedByLogicInStageTwo) {
    set_two_by_five();
    EXPECT_EQ(solve(), Solved);
    EXPECT_EQ(solved, 1);
    EXPECT_EQ(result_text(), "oo+oo+ooo+");
    EXPECT_TRUE(tasks.is_empty());
    // The search ran on a copy.
    EXPECT_TRUE(std::all_of(solver_state.cells.begin(), solver_state.cells.end(),
                            [](const Cell& c) { return c.state == Undecided; }));
}

TEST_F(SearchTest, NotCompletedIsLeftAsLogicLeftIt) {
    // Two solutions: logic decides nothing and nothing is guessed.
    set_puzzle({{1}, {1}}, {{1}, {1}});
    EXPECT_EQ(solve(), NotSolved);
    EXPECT_EQ(solved, 0);
    EXPECT_EQ(result_text(), "....");
    EXPECT_TRUE(tasks.is_empty());
}

TEST_F(SearchTest, PlayerMarksAreTakenAsFacts) {
    set_puzzle({{1}, {1}}, {{1}, {1}});
    puzzle.cells[0].state = Filled;
    EXPECT_EQ(solve(), Solved);
    EXPECT_EQ(result_text(), "o++o");
}

TEST_F(SearchTest, CompleteGridLeavesEveryLineQueuedForTheNextSearch) {
    set_two_by_five();
    puzzle.cells = cells_from("oo+oo+ooo+");
    int32_t calls = solve_calls;
    EXPECT_EQ(solve(), Solved);
    EXPECT_EQ(solve_calls, calls + 7);
    EXPECT_EQ(task_entries(), every_line());
    const std::vector<std::string> trace = split_lines(from_cp1251(file_bytes("test_solver.txt")));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Result after 2 algorithm:"), 0);

    // The next search's placement calls consume the leftovers, then its
    // first stage runs the rules on the lines it appended itself.
    calls = solve_calls;
    EXPECT_EQ(solve(), Solved);
    EXPECT_EQ(solve_calls, calls + 14);
    EXPECT_EQ(task_entries(), every_line());
}

TEST_F(SearchTest, SettledCluesSurviveIntoTheNextSolve) {
    set_puzzle({{2}, {2}}, {{2}, {2}});
    EXPECT_EQ(solve(), Solved);
    for (const ClueList& list : puzzle.clue_lists)
        for (const Clue& c : list) EXPECT_EQ(c.settled, 1);

    // On the same empty grid the settled clues are skipped by the rules that
    // would fill them, so this time nothing is decided.
    EXPECT_EQ(solve(), NotSolved);
    EXPECT_EQ(result_text(), "....");

    // The Solve command copies the result into the puzzle first.
    set_puzzle({{2}, {2}}, {{2}, {2}});
    solve_puzzle(CopyResult::Yes);
    EXPECT_EQ(solve(), Solved);
}

TEST_F(SearchTest, SolveCommandCopiesTheResultWhateverTheSearchReturned) {
    // One player mark, then logic completes it: the puzzle shows the result.
    set_puzzle({{1}, {1}}, {{1}, {1}});
    puzzle.cells[0].state = Filled;
    EXPECT_EQ(solve_puzzle(CopyResult::Yes), Solved);
    EXPECT_EQ(cells_text(puzzle.cells.data(), 4), "o++o");

    // Two solutions: logic decides two cells and stops; the puzzle shows
    // those.
    set_puzzle({{2}, {1}}, {{1}, {1}, {1}});
    EXPECT_EQ(solve_puzzle(CopyResult::Yes), NotSolved);
    EXPECT_EQ(cells_text(puzzle.cells.data(), 6), ".o..+.");

    // The test mode keeps the puzzle's own cells.
    set_puzzle({{1}, {1}}, {{1}, {1}});
    puzzle.cells[0].state = Filled;
    EXPECT_EQ(solve_puzzle(CopyResult::No), Solved);
    EXPECT_EQ(cells_text(puzzle.cells.data(), 4), "o...");
    EXPECT_EQ(result_text(), "o++o");
}

TEST_F(SearchTest, ChildAtTheDepthLimitReturnsAtOnce) {
    set_two_by_five();
    prepare_solver(solver_state);
    tasks.append(3);
    const std::string trace_before = file_bytes("test_solver.txt");
    const int32_t calls = solve_calls;
    bound_visits = 5;
    SolverState child = solver_state;
    child.level = search_depth_limit;
    EXPECT_EQ(search(child, 4), NotSolved);
    EXPECT_EQ(task_entries(), std::vector<int32_t>{3});
    EXPECT_EQ(solve_calls, calls);
    EXPECT_EQ(bound_visits, 5);
    EXPECT_EQ(file_bytes("test_solver.txt"), trace_before);
}

TEST(IsComplete, NoUndecidedCell) {
    SolverState state;
    EXPECT_TRUE(is_complete(state));
    state.cells = cells_from("o+o+");
    EXPECT_TRUE(is_complete(state));
    state.cells = cells_from("o+.+");
    EXPECT_FALSE(is_complete(state));
}

TEST(SolverStateCopy, SharesNothing) {
    SolverState source;
    source.cells = cells_from("o.");
    source.clue_lists = {ClueList{clue(1, 0, 1)}};
    SolverState copy = source;
    copy.cells[1].state = Empty;
    copy.clue_lists[0].front().left = 1;
    EXPECT_EQ(source.cells[1].state, Undecided);
    EXPECT_EQ(source.clue_lists[0].front().left, 0);
}

TEST(TaskList, QueueLineAppendsOnlyNewLines) {
    TaskList list;
    EXPECT_TRUE(list.queue_line(4));
    EXPECT_TRUE(list.queue_line(2));
    EXPECT_TRUE(list.queue_line(7));
    EXPECT_FALSE(list.queue_line(4));
    EXPECT_FALSE(list.queue_line(2));
    EXPECT_FALSE(list.queue_line(7));
    EXPECT_EQ(std::vector<int32_t>(list.entries.begin(), list.entries.end()), (std::vector<int32_t>{4, 2, 7}));

    // Once removed from the front, a line may be queued again.
    list.remove_front();
    EXPECT_TRUE(list.queue_line(4));
    EXPECT_EQ(std::vector<int32_t>(list.entries.begin(), list.entries.end()), (std::vector<int32_t>{2, 7, 4}));
}

TEST(TaskList, DriverAppendsDuplicates) {
    TaskList list;
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t line = 0; line < 5; ++line) list.append(line);
    for (int32_t line = 0; line < 5; ++line) EXPECT_FALSE(list.queue_line(line));
    EXPECT_EQ(list.entries.size(), 10u);
    // One copy of line 0 is still queued after the first is removed.
    list.remove_front();
    EXPECT_FALSE(list.queue_line(0));
    EXPECT_TRUE(list.queue_line(5));
}

}  // namespace
