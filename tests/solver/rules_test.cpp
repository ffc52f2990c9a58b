// Each rule on one line: cells and clue bounds before, then bounds, cells,
// the changed flag and the trace lines after.
#include "solver/rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "solver/line_solver.h"
#include "solver/trace.h"
#include "tests/solver/solver_test_support.h"

namespace {

// The tests compare whole lists of trace lines, so the wording, the number and the order of these
// messages all matter.
const std::string left_moved = "Изменена левая граница";
const std::string right_moved = "Изменена правая граница";
const std::string no_island = "Нет островов в текущем диапазоне";
const std::string same_island = "Есть остров того же цвета!";
const std::string other_island = "Остров другого цвета!";
const std::string new_check = "New check!";
const std::string some_moved = "Изменена какая-то граница";
const std::string queued = "Изменен тип ячейки и добавлен в список задач";

struct Bounds {
    int32_t left;
    int32_t right;
    uint8_t settled;
    bool operator==(const Bounds&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Bounds. A failed comparison then prints "2..5 settled" instead of raw bytes.
void PrintTo(const Bounds& b, std::ostream* os) { *os << b.left << ".." << b.right << (b.settled ? " settled" : ""); }

struct RuleCase {
    const char* name;
    bool colour;
    std::string cells;
    std::vector<Clue> clues;
    int32_t clue;  // the clue the rule acts on; -1: every clue in order, as the rule loop calls it
    // One entry for each clue of the line, not just the acting one, because a rule may move a
    // neighbour's bounds too.
    std::vector<Bounds> bounds_after;
    std::string cells_after;
    bool changed_after;
    std::vector<std::string> trace_after;
};

// A line of n undecided cells with the given cells set, for lines longer
// than any machine word.
std::string long_line(size_t n, const std::vector<std::pair<size_t, char>>& set) {
    // The positions are not checked against n, so each must be below it.
    std::string cells(n, '.');
    for (const auto& [p, c] : set) cells[p] = c;
    return cells;
}

// Builds a line from lengths: 40 '.', 40 'o' and 20 '.' give 100 cells with 40 to 79 painted.
std::string spans(const std::vector<std::pair<size_t, char>>& runs) {
    std::string cells;
    for (const auto& [count, c] : runs) cells.append(count, c);
    return cells;
}

class RuleTest : public ::testing::Test {
protected:
    // The rules write to the trace and check reads it back, so it must be open before the first
    // case runs.
    void SetUp() override { trace_open(); }

    // Runs rule on the case's line and checks everything it may touch.
    void check(const RuleCase& c, const std::function<void()>& rule, bool skip_settled) {
        SCOPED_TRACE(c.name);
        set_line(c.cells, c.clues, c.colour);
        // Drops whatever the trace received before the rule, so that the comparison below sees the
        // rule's own lines.
        tail_.take();
        if (c.clue >= 0) {
            // The rules take no clue argument; they work on the shared line and on the clue that
            // current_clue selects.
            current_clue = c.clue;
            rule();
        } else {
            // The settled flag is read at each clue's turn, so a clue settled earlier in the same
            // pass is already skipped. skip_settled has no effect on cases that name a single
            // clue.
            for (current_clue = 0; current_clue < clue_count; ++current_clue)
                if (!skip_settled || !line_clues[current_clue].settled) rule();
        }
        std::vector<Bounds> bounds;
        for (const Clue& k : line_clues) bounds.push_back({k.left, k.right, k.settled});
        EXPECT_EQ(bounds, c.bounds_after);
        EXPECT_EQ(line_text(), c.cells_after);
        EXPECT_EQ(changed != 0, c.changed_after);
        EXPECT_EQ(tail_.take(), c.trace_after);
        // Every decided cell has its crossing line queued.
        for (int32_t p = 0; p < line_length; ++p) {
            if (c.cells[p] == '.' && line_cells[p].state != Undecided) {
                EXPECT_TRUE(tasks.contains(1 + p)) << p;
            }
        }
    }

    TraceTail tail_;
};

// Each bound moves inwards to the first place where the run fits: no crossed-out cell or other
// colour under it, and no painted cell of its own colour next to it. In "+..o.+" a run of 2 cannot
// start at 0, which is crossed out, nor at 1, where it would touch cell 3, so left becomes 2; from
// the other end right becomes 4. If no start fits, both bounds stay. Length 0 obeys the touching
// rule too: beside a painted cell 0, starts 0 and 1 are refused and left becomes 2.
TEST_F(RuleTest, CheckBound) {
    // clang-format off
    const std::vector<RuleCase> cases = {
        {"empty cell ahead of the run", false, ".+....", {clue(2, 0, 5)}, 0, {{2, 5, 0}}, ".+....", true, {left_moved}},
        {"empty cell near the end", false, "....+.", {clue(2, 0, 5)}, 0, {{0, 3, 0}}, "....+.", true, {right_moved}},
        {"run may not touch a filled cell", false, "..o...", {clue(2, 0, 5)}, 0, {{1, 5, 0}}, "..o...", true,
         {left_moved}},
        {"a cell of another colour may touch", true, "..2...", {clue(2, 0, 5, 1)}, 0, {{0, 5, 0}}, "..2...", false,
         {}},
        {"a cell of another colour blocks inside", true, ".2....", {clue(2, 0, 5, 1)}, 0, {{2, 5, 0}}, ".2....",
         true, {left_moved}},
        {"no valid start leaves both bounds", false, "...+..", {clue(2, 2, 3)}, 0, {{2, 3, 0}}, "...+..", false,
         {}},
        {"both ends narrowed", false, "+..o.+", {clue(2, 0, 5)}, 0, {{2, 4, 0}}, "+..o.+", true,
         {left_moved, right_moved}},
        {"length 0 on a line without filled cells", false, "......", {clue(0, 0, 5)}, 0, {{0, 5, 0}}, "......",
         false, {}},
        {"length 0 next to a filled cell", false, "o.....", {clue(0, 0, 5)}, 0, {{2, 5, 0}}, "o.....", true,
         {left_moved}},
        {"bounds past the line's ends", false, ".....", {clue(3, -2, 6)}, 0, {{-2, 6, 0}}, ".....", false, {}},
        {"line of 100 cells", false, long_line(100, {{2, '+'}, {90, '+'}}), {clue(50, 0, 99)}, 0, {{3, 89, 0}},
         long_line(100, {{2, '+'}, {90, '+'}}), true, {left_moved, right_moved}},
    };
    // clang-format on
    for (const RuleCase& c : cases) check(c, Check_bound, true);
}

// A painted cell that only this clue can own must lie inside its run, which limits how far the run
// can reach. With an island at 4 and length 3, left becomes 4 - 3 + 1 = 2 and right 4 + 3 - 1 = 6.
// With islands at 3 and 5 and length 4, the last island sets left to 2 and the first sets right to
// 6. Bounds already tighter are not widened. If a neighbouring clue can reach the island, nothing
// moves. Islands too far apart for the run leave crossed bounds, 3..2 in the case with cells 1 and
// 4.
TEST_F(RuleTest, PressBound) {
    // clang-format off
    const std::vector<RuleCase> cases = {
        {"island presses both bounds", false, "....o.....", {clue(3, 0, 9)}, 0, {{2, 6, 0}}, "....o.....", true,
         {same_island, new_check, some_moved}},
        {"island on the first cell", false, "o.........", {clue(3, 0, 9)}, 0, {{0, 9, 0}}, "o.........", false,
         {same_island}},
        {"island on the last cell", false, ".........o", {clue(3, 0, 9)}, 0, {{0, 9, 0}}, ".........o", false,
         {same_island}},
        {"no island in the first clue's range", false, ".....o.", {clue(2, 0, 3), clue(2, 3, 6)}, 0,
         {{0, 3, 0}, {3, 6, 0}}, ".....o.", false, {no_island}},
        {"island out of the first clue's reach", false, ".....o.", {clue(2, 0, 3), clue(2, 3, 6)}, 1,
         {{0, 3, 0}, {4, 6, 0}}, ".....o.", true, {same_island, new_check, some_moved}},
        {"two islands between the limits", false, "...o.o....", {clue(1, 0, 1), clue(4, 1, 8), clue(1, 8, 9)}, 1,
         {{0, 1, 0}, {2, 6, 0}, {8, 9, 0}}, "...o.o....", true, {same_island, same_island, new_check, some_moved}},
        {"bounds already pressed", false, "....o.....", {clue(3, 3, 5)}, 0, {{3, 5, 0}}, "....o.....", false,
         {same_island, new_check}},
        {"island of another colour after own ones", true, "..11.2....", {clue(3, 0, 9, 1)}, 0, {{0, 9, 0}},
         "..11.2....", false, {same_island, same_island, other_island}},
        {"island reachable by the previous clue", false, "..o......", {clue(1, 0, 2), clue(3, 2, 8)}, 1,
         {{0, 2, 0}, {2, 8, 0}}, "..o......", false, {same_island}},
        {"empty range", false, "..o..", {clue(1, 3, 2)}, 0, {{3, 2, 0}}, "..o..", false, {no_island}},
        {"islands wider than the run", false, ".o..o.", {clue(2, 0, 5)}, 0, {{3, 2, 0}}, ".o..o.", true,
         {same_island, same_island, new_check, some_moved}},
        {"line of 100 cells", false, long_line(100, {{80, 'o'}}), {clue(5, 0, 99)}, 0, {{76, 84, 0}},
         long_line(100, {{80, 'o'}}), true, {same_island, new_check, some_moved}},
    };
    // clang-format on
    for (const RuleCase& c : cases) check(c, Press_bound, true);
}

// A run covers the cells from right - length + 1 to left + length - 1 wherever it lies. Length 7
// in 0..9 gives 3 to 6; length 5 gives 5 to 4, so nothing. When the range equals the run, the clue
// is settled and overlapping neighbours are pushed away: a run on 0..1 moves the next clue of its
// colour to 3, while after a run on cell 2 another colour may start at 3. A range shorter than the
// run fills more than the range: 3..4 with length 3 fills 2 to 4, cut off at the line's end.
TEST_F(RuleTest, Anycase) {
    // One message for each newly queued crossing line: cells 3, 4, 5 and 6 in the first case.
    const auto q4 = std::vector<std::string>(4, queued);
    // clang-format off
    const std::vector<RuleCase> cases = {
        {"overlap of a long run", false, "..........", {clue(7, 0, 9)}, 0, {{0, 9, 0}}, "...oooo...", true, q4},
        {"no overlap", false, "..........", {clue(5, 0, 9)}, 0, {{0, 9, 0}}, "..........", false, {}},
        {"clues 3 1 2 after Bound", false, "..........", {clue(3, 0, 4), clue(1, 4, 6), clue(2, 6, 9)}, -1,
         {{0, 4, 0}, {4, 6, 0}, {6, 9, 0}}, "..o.......", true, {queued}},
        {"run as long as the line", false, ".....", {clue(5, 0, 4)}, 0, {{0, 4, 1}}, "ooooo", true,
         std::vector<std::string>(5, queued)},
        {"settling pushes a neighbour of the same colour", false, "......", {clue(2, 0, 1), clue(2, 0, 5)}, 0,
         {{0, 1, 1}, {3, 5, 0}}, "oo....", true, {queued, queued}},
        {"neighbour beyond the run is left alone", false, ".....", {clue(1, 0, 0), clue(1, 1, 4)}, 0,
         {{0, 0, 1}, {1, 4, 0}}, "o....", true, {queued}},
        {"settling pushes the previous clue", false, "......", {clue(1, 0, 4), clue(2, 4, 5)}, 1,
         {{0, 2, 0}, {4, 5, 1}}, "....oo", true, {queued, queued}},
        {"colours may touch", true, "++.+.", {clue(1, 2, 2, 1), clue(1, 2, 4, 2)}, -1, {{2, 2, 1}, {3, 4, 0}},
         "++1+.", true, {queued}},
        {"overlap holding an empty cell", false, "....+.....", {clue(7, 0, 9)}, 0, {{0, 9, 0}}, "...o+oo...", true,
         {queued, queued, queued}},
        {"range shorter than the run", false, ".....", {clue(3, 3, 4)}, 0, {{3, 4, 0}}, "..ooo", true,
         {queued, queued, queued}},
        {"line of 100 cells", false, long_line(100, {}), {clue(60, 20, 99)}, 0, {{20, 99, 0}},
         spans({{40, '.'}, {40, 'o'}, {20, '.'}}), true, std::vector<std::string>(40, queued)},
    };
    // clang-format on
    const auto rule = [] { Anycase(0); };
    // In the case with touching colours, clue 0 settles on cell 2 and pushes clue 1 from 2..4 to
    // 3..4 before clue 1 has its turn.
    for (const RuleCase& c : cases) check(c, rule, true);
}

TEST_F(RuleTest, AnycaseCellAlreadyQueuedDoesNotSetChanged) {
    set_line("..........", {clue(7, 0, 9)});
    // Queues the column through cell 4 in advance. The cell is still painted, but only 3, 5 and 6
    // add an entry and a message, and those three set changed.
    tasks.append(1 + 4);
    tail_.take();
    Anycase(0);
    EXPECT_EQ(line_text(), "...oooo...");
    EXPECT_TRUE(changed);
    EXPECT_EQ(tail_.take(), std::vector<std::string>(3, queued));

    set_line(".....", {clue(5, 0, 4)});
    // Now all five crossing lines are waiting already. The cells are painted and the clue is
    // settled, yet changed stays clear, because it follows new queue entries and not new cells.
    // This relies on set_line having emptied the queue and cleared the flag.
    for (int32_t p = 0; p < 5; ++p) tasks.append(1 + p);
    tail_.take();
    Anycase(0);
    EXPECT_EQ(line_text(), "ooooo");
    EXPECT_FALSE(changed);
    EXPECT_EQ(line_clues[0].settled, 1);
    EXPECT_TRUE(tail_.take().empty());
    EXPECT_EQ(tasks.entries.size(), 5u);
}

// A painted run as long as the longest clue is complete, so the cells on both sides are crossed
// out: a run on 4..6 with longest clue 3 empties 3 and 7. Of two equal runs the leftmost is taken,
// so runs on 1..2 and 5..6 empty only cell 3. Cell 0 stays undecided even when the run starts at
// 1. In a colour puzzle or for a settled clue the rule does nothing and traces nothing.
TEST_F(RuleTest, LargestRun) {
    // clang-format off
    const std::vector<RuleCase> cases = {
        {"colour puzzle", true, "....111...", {clue(3, 0, 9, 1), clue(1, 0, 9, 1)}, 0,
         {{0, 9, 0}, {0, 9, 0}}, "....111...", false, {}},
        {"run as long as the longest clue", false, "....ooo...", {clue(3, 0, 4), clue(1, 4, 9)}, 0,
         {{0, 4, 0}, {4, 9, 0}}, "...+ooo+..", true, {"cur_left : 4   cur_right : 6", queued, queued}},
        {"run reaching the line's end", false, ".......ooo", {clue(3, 0, 4), clue(1, 4, 9)}, 0,
         {{0, 4, 0}, {4, 9, 0}}, ".......ooo", false, {}},
        {"position 0 is never marked", false, ".ooo......", {clue(3, 0, 9)}, 0, {{0, 9, 0}}, ".ooo+.....", true,
         {"cur_left : 1   cur_right : 3", queued}},
        {"leftmost of two equal runs", false, ".oo..oo...", {clue(2, 0, 4), clue(2, 3, 9)}, 0,
         {{0, 4, 0}, {3, 9, 0}}, ".oo+.oo...", true,
         {"cur_left : 1   cur_right : 2", "cur_left : 5   cur_right : 6", queued}},
        {"a settled clue", false, "ooo.......", {clue(3, 0, 2, 0, 1), clue(2, 4, 9)}, 0,
         {{0, 2, 1}, {4, 9, 0}}, "ooo.......", false, {}},
        {"run shorter than the longest clue", false, ".oo.......", {clue(3, 0, 9)}, 0, {{0, 9, 0}},
         ".oo.......", false, {"cur_left : 1   cur_right : 2"}},
        {"decided neighbours stay", false, "+ooo+o....", {clue(3, 0, 4), clue(1, 4, 9)}, 0,
         {{0, 4, 0}, {4, 9, 0}}, "+ooo+o....", false,
         {"cur_left : 1   cur_right : 3", "cur_left : 5   cur_right : 5"}},
        {"empty line", false, "..........", {clue(0, 0, 9)}, 0, {{0, 9, 0}}, "..........", false, {}},
    };
    // clang-format on
    const auto rule = [] { Largest_run(0); };
    for (const RuleCase& c : cases) check(c, rule, false);
}

// Cells that no clue's range covers are crossed out. Each clue handles the gap before it: ranges
// 0..2 and 6..9 let the second clue empty 3 to 5, while the first has nothing to do. The first
// clue also empties the head of the line and the last one the tail. Gaps are cut to the line, so
// ranges -3..1 and 6..8 on five cells empty 2 to 4. On the 100-cell line the gap 11 to 69 and the
// tail 91 to 99 make 59 + 9 = 68 entries.
TEST_F(RuleTest, Ocean) {
    // clang-format off
    const std::vector<RuleCase> cases = {
        {"head and tail of a single clue", false, "..........", {clue(3, 4, 8)}, 0, {{4, 8, 0}}, "++++.....+", true,
         std::vector<std::string>(5, queued)},
        {"gap by the clue after it", false, "..........", {clue(1, 0, 2), clue(2, 6, 9)}, 1,
         {{0, 2, 0}, {6, 9, 0}}, "...+++....", true, {queued, queued, queued}},
        {"nothing for the first of two clues", false, "..........", {clue(1, 0, 2), clue(2, 6, 9)}, 0,
         {{0, 2, 0}, {6, 9, 0}}, "..........", false, {}},
        {"filled cell in a gap stays", false, "....o.....", {clue(1, 0, 2), clue(2, 6, 9)}, 1,
         {{0, 2, 0}, {6, 9, 0}}, "...+o+....", true, {queued, queued}},
        {"settled clue too", false, "..........", {clue(5, 4, 8, 0, 1)}, 0, {{4, 8, 1}}, "++++.....+", true,
         std::vector<std::string>(5, queued)},
        {"tail by the last clue", false, "..........", {clue(1, 0, 2), clue(2, 4, 7)}, -1,
         {{0, 2, 0}, {4, 7, 0}}, "...+....++", true, {queued, queued, queued}},
        {"empty line", false, "..........", {clue(0, 0, 9)}, 0, {{0, 9, 0}}, "..........", false, {}},
        {"bounds past the line's ends", false, ".....", {clue(2, -3, 1), clue(2, 6, 8)}, -1,
         {{-3, 1, 0}, {6, 8, 0}}, "..+++", true, {queued, queued, queued}},
        {"line of 100 cells", false, long_line(100, {}), {clue(3, 0, 10), clue(4, 70, 90)}, -1,
         {{0, 10, 0}, {70, 90, 0}}, spans({{11, '.'}, {59, '+'}, {21, '.'}, {9, '+'}}), true,
         std::vector<std::string>(68, queued)},
    };
    // clang-format on
    const auto rule = [] { Ocean(0); };
    // Passing false lets settled clues take their turn: a settled run still has cells around it to
    // empty, as the case with range 4..8 shows.
    for (const RuleCase& c : cases) check(c, rule, false);
}

// The gap between 1 and 4 belongs to clue 1, so cells 2 and 3 take its colour, 2, and not the
// colour of clue 0.
TEST_F(RuleTest, OceanGivesEmptiedCellsTheClueColour) {
    set_line("......", {clue(1, 0, 1, 1), clue(2, 4, 5, 2)}, true);
    current_clue = 1;
    Ocean(0);
    EXPECT_EQ(line_text(), "..++..");
    EXPECT_EQ(line_cells[2].color, 2);
    EXPECT_EQ(line_cells[3].color, 2);

    // Outside colour mode the colour is left as it was.
    set_line("......", {clue(1, 0, 1, 0), clue(2, 4, 5, 0)});
    // A colour that neither clue has, so that any overwriting would show.
    line_cells[2].color = 7;
    current_clue = 1;
    Ocean(0);
    EXPECT_EQ(line_cells[2].color, 7);
}

TEST(MarkCell, NeverOverwritesAndQueuesOnce) {
    set_line("o+..", {clue(1, 0, 3)});
    // Both calls contradict what the cell already holds. The cell wins, and neither the queue nor
    // the changed flag reacts.
    mark_cell(0, 0, Empty);
    mark_cell(0, 1, Filled);
    EXPECT_EQ(line_text(), "o+..");
    EXPECT_TRUE(tasks.is_empty());
    EXPECT_FALSE(changed);

    mark_cell(0, 2, Filled);
    EXPECT_EQ(line_text(), "o+o.");
    EXPECT_EQ(std::vector<int32_t>(tasks.entries.begin(), tasks.entries.end()), std::vector<int32_t>{3});
    EXPECT_TRUE(changed);
}

TEST(MarkCell, ColumnCrossesRows) {
    // Column 1 of a 3 x 2 puzzle is line 4; its position 2 is row 2.
    set_line("...", {clue(1, 0, 2)});
    puzzle.height = 3;
    puzzle.width = 2;
    mark_cell(4, 2, Filled);
    EXPECT_EQ(std::vector<int32_t>(tasks.entries.begin(), tasks.entries.end()), std::vector<int32_t>{2});
}

}  // namespace
