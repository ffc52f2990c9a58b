// The line solver's two modes: placing bounds, and the rule loop over a
// whole line with its load and store.
#include "solver/line_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver/search.h"
#include "solver/solver_state.h"
#include "solver/trace.h"
#include "tests/solver/solver_test_support.h"

namespace {

// Keeps only left and right, so a comparison does not depend on length, colour or the settled
// flag.
std::vector<std::pair<int32_t, int32_t>> bounds_of(const std::vector<Clue>& clues) {
    std::vector<std::pair<int32_t, int32_t>> bounds;
    for (const Clue& c : clues) bounds.push_back({c.left, c.right});
    return bounds;
}

std::vector<int32_t> task_entries() { return std::vector<int32_t>(tasks.entries.begin(), tasks.entries.end()); }

// Left bounds come from packing the runs to the start, right bounds from packing them to the end,
// with a gap of one cell between runs of the same colour. For 3 1 2 in 10 cells the runs start at
// 0, 4 and 6 at the earliest and end at 4, 6 and 9 at the latest. Runs that do not fit are still
// placed: 3 3 in 5 cells gives 0..0 and 4..4, ranges shorter than the run.
TEST(PlaceBounds, PacksRunsToBothEnds) {
    struct Case {
        const char* name;
        int32_t length;
        std::vector<Clue> clues;
        std::vector<std::pair<int32_t, int32_t>> bounds;
    };
    const std::vector<Case> cases = {
        {"3 1 2 in 10", 10, {clue(3, 0, 9), clue(1, 0, 9), clue(2, 0, 9)}, {{0, 4}, {4, 6}, {6, 9}}},
        {"different colours touch", 5, {clue(2, 0, 4, 1), clue(2, 0, 4, 2)}, {{0, 2}, {2, 4}}},
        {"mixed colours", 6, {clue(1, 0, 5, 1), clue(1, 0, 5, 1), clue(1, 0, 5, 2)}, {{0, 2}, {2, 4}, {3, 5}}},
        {"empty line", 7, {clue(0, 0, 6)}, {{0, 6}}},
        {"runs that do not fit", 5, {clue(3, 0, 4), clue(3, 0, 4)}, {{0, 0}, {4, 4}}},
        {"bounds from scratch", 5, {clue(2, 3, 3), clue(1, 4, 2)}, {{0, 2}, {3, 4}}},
        {"no clues", 4, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bounds given with the clues are starting values that placing must overwrite; one
        // case passes 3..3 and 4..2 to show it.
        set_line(std::string(c.length, '.'), c.clues);
        place_bounds();
        EXPECT_EQ(bounds_of(line_clues), c.bounds);
    }
}

TEST(PlaceBounds, LeavesCellsSettledAndChangedAlone) {
    set_line("o+...", {clue(2, 0, 1, 0, 1), clue(1, 0, 4)});
    // Set beforehand, so that a call which cleared the flag would be noticed as well as one which
    // set it.
    changed = 1;
    place_bounds();
    EXPECT_EQ(line_text(), "o+...");
    EXPECT_EQ(line_clues[0].settled, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(tasks.is_empty());
}

class SolveLineTest : public ::testing::Test {
protected:
    // prepare_solver opens the trace.
    void SetUp() override { tasks = TaskList{}; }

    // A rule call on line of the current puzzle, bounds as Bound leaves them.
    void solve_placed(int32_t line) {
        // With bound_visits at 0 the first call places the bounds; raised to the number of lines,
        // it makes the second call run the rules. The queue and the trace are emptied in between,
        // so that what a test reads afterwards comes from the rule call alone. The state must have
        // been through prepare_solver before.
        bound_visits = 0;
        solve_line(state_, line);
        bound_visits = puzzle.width + puzzle.height;
        tasks = TaskList{};
        tail_.take();
        solve_line(state_, line);
    }

    std::string row(int32_t r) {
        return cells_text(state_.cells.data() + static_cast<size_t>(r) * puzzle.width, puzzle.width);
    }

    SolverState state_;
    TraceTail tail_;
};

// Row 0 is fully determined, since 2 2 in five cells leaves the ranges 0..1 and 3..4. Its cells
// must stay undecided all the same, because a placement call stores bounds only. It still counts
// in bound_visits and solve_calls.
TEST_F(SolveLineTest, PlacementCallChangesNoCellAndQueuesNothing) {
    set_puzzle({{2, 2}, {3}}, {{1}, {2}, {1}, {2}, {1}});
    prepare_solver(state_);
    bound_visits = 0;
    changed = 1;
    const int32_t calls = solve_calls;
    solve_line(state_, 0);
    EXPECT_EQ(row(0), ".....");
    EXPECT_TRUE(tasks.is_empty());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(bound_visits, 1);
    EXPECT_EQ(solve_calls, calls + 1);
    EXPECT_EQ(bounds_of({state_.clue_lists[0].begin(), state_.clue_lists[0].end()}),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {3, 4}}));
}

TEST_F(SolveLineTest, FiveCellsTwoTwoFirstPass) {
    set_puzzle({{2, 2}}, {{1}, {1}, {0}, {1}, {1}});
    prepare_solver(state_);
    solve_placed(0);
    EXPECT_EQ(row(0), "oo+oo");
    for (const Clue& c : state_.clue_lists[0]) EXPECT_EQ(c.settled, 1);
    // Anycase fills 0, 1, 3, 4 clue by clue; Ocean then empties 2.
    EXPECT_EQ(task_entries(), (std::vector<int32_t>{1, 2, 4, 5, 3}));
    // Passes are numbered from 0. Pass 0 decides the whole row and pass 1 finds nothing new, so
    // there is no pass 2.
    const std::vector<std::string> trace = tail_.take();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Повторов : 1"), trace.end());
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "Повторов : 2"), trace.end());
}

TEST_F(SolveLineTest, ColourRunsOfDifferentColoursTouch) {
    set_puzzle({{2, 2}}, {{1}, {1}, {1}, {1}, {1}});
    colour_mode = 1;
    // The clues are replaced before prepare_solver, so that the state is prepared with the
    // coloured ones. Two runs of length 2 get the ranges 0..2 and 2..4, and each overlaps itself
    // in its middle cell, 1 and 3. Cell 2 is in reach of both colours and stays undecided.
    puzzle.clue_lists[0] = {clue(2, 0, 4, 1), clue(2, 0, 4, 2)};
    prepare_solver(state_);
    solve_placed(0);
    EXPECT_EQ(row(0), ".1.2.");
    EXPECT_EQ(bounds_of({state_.clue_lists[0].begin(), state_.clue_lists[0].end()}),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {2, 4}}));
}

TEST_F(SolveLineTest, EmptyLineAndLineWithoutCluesDecideNothing) {
    set_puzzle({{0}, {}}, {{1}, {1}, {1}});
    prepare_solver(state_);
    // Cells 4 and 5 are positions 1 and 2 of row 1, the row without clues; they have to come
    // through the call unchanged.
    state_.cells[4].state = Filled;
    state_.cells[5].state = Empty;
    solve_placed(0);
    EXPECT_EQ(bounds_of({state_.clue_lists[0].begin(), state_.clue_lists[0].end()}),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 2}}));
    EXPECT_EQ(row(0), "...");
    solve_placed(1);
    EXPECT_EQ(row(1), ".o+");
    EXPECT_TRUE(state_.clue_lists[1].empty());
    EXPECT_TRUE(tasks.is_empty());
}

TEST_F(SolveLineTest, ColumnIsLoadedAndStoredTopToBottom) {
    // Column 1 of a 3-row, 2-column puzzle holds cells 1, 3 and 5.
    set_puzzle({{1}, {1}, {1}}, {{0}, {3}});
    prepare_solver(state_);
    state_.cells[0].state = Empty;
    solve_placed(4);
    EXPECT_EQ(cells_text(state_.cells.data(), 6), "+o.o.o");
    EXPECT_EQ(task_entries(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(state_.clue_lists[4].front().settled, 1);
}

TEST(RuleLoop, GivesUpAfterElevenPasses) {
    trace_open();
    // Every pass of this line decides something new, one clue after another.
    set_line(".+..++.....................o..+.....", {clue(4, 0, 0), clue(4, 0, 0), clue(4, 0, 0), clue(3, 0, 0),
                                                      clue(3, 0, 0), clue(3, 0, 0), clue(1, 0, 0), clue(4, 0, 0)});
    // The clues above carry 0..0 as mere fillers; the rules need the bounds placed here.
    place_bounds();
    TraceTail tail;
    tail.take();
    rule_loop(0);
    const std::vector<std::string> trace = tail.take();
    const auto last_pass = std::find(trace.begin(), trace.end(), "Повторов : 10");
    // These two checks must stop the test, since the line after them reads the entry behind
    // last_pass.
    ASSERT_NE(last_pass, trace.end());
    ASSERT_NE(last_pass + 1, trace.end());
    EXPECT_EQ(*(last_pass + 1), "Что-то много циклов!");
    EXPECT_EQ(last_pass + 2, trace.end());
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Check_bound:"), 11);
}

TEST(RuleLoop, StopsAfterAPassWithoutChange) {
    trace_open();
    set_line("..........", {clue(3, 0, 9)});
    TraceTail tail;
    tail.take();
    rule_loop(0);
    const std::vector<std::string> trace = tail.take();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "Check_bound:"), 1);
    EXPECT_EQ(trace.back(), "Повторов : 0");
}

}  // namespace
