/*
 * Solves one line in shared working arrays: solve_line loads it, either places its first bounds or
 * runs the rules, and stores it back. The per-clue rules read current_clue, set by the loops here,
 * and progress is reported through changed. Cells are decided in mark_cell, which puts the
 * crossing line in tasks, so a decision in a row leads to a later visit of the column.
 * prepare_solver must have sized line_cells before the first load.
 */
#include "solver/line_solver.h"

#include <algorithm>
#include <cstddef>

#include "solver/rules.h"
#include "solver/trace.h"

std::vector<Cell> line_cells;
std::vector<Clue> line_clues;
int32_t line_length = 0;
int32_t clue_count = 0;
int32_t current_clue = 0;
uint8_t changed = 0;
int32_t bound_visits = 0;
int32_t solve_calls = 0;

namespace {

constexpr int32_t max_passes = 11;

void trace_line_head(int32_t line) {
    if (line < puzzle.height)
        trace_message("Строка:", line);
    else
        trace_message("Столбец:", line - puzzle.height);
    dump_line();
    dump_ranges();
}

// Row r starts at r * width and steps by 1; column c starts at c and
// steps by width.
struct LineSlice {
    size_t first;
    size_t step;
};

LineSlice slice_of(int32_t line) {
    const size_t width = static_cast<size_t>(puzzle.width);
    if (line < puzzle.height) return {static_cast<size_t>(line) * width, 1};
    return {static_cast<size_t>(line - puzzle.height), width};
}

}  // namespace

void load_line(const SolverState& state, int32_t line) {
    const ClueList& clues = state.clue_lists[line];
    clue_count = static_cast<int32_t>(clues.size());
    line_clues.assign(clues.begin(), clues.end());
    line_length = line < puzzle.height ? puzzle.width : puzzle.height;
    const LineSlice slice = slice_of(line);
    // line_cells is not resized here, so entries from line_length on may still hold an earlier
    // line; loops must stop at line_length.
    for (int32_t i = 0; i < line_length; ++i) line_cells[i] = state.cells[slice.first + i * slice.step];
}

void store_line(SolverState& state, int32_t line) {
    std::copy(line_clues.begin(), line_clues.end(), state.clue_lists[line].begin());
    const LineSlice slice = slice_of(line);
    for (int32_t i = 0; i < line_length; ++i) state.cells[slice.first + i * slice.step] = line_cells[i];
}

void mark_cell(int32_t line, int32_t p, CellState s) {
    Cell& cell = line_cells[p];
    if (cell.state == Filled || cell.state == Empty) return;
    // A crossing line that already waits leaves changed alone, though the cell is still decided
    // below.
    if (tasks.queue_line(crossing_line(line, p))) {
        changed = 1;
        trace_message("Изменен тип ячейки и добавлен в список задач");
    }
    cell.state = s;
    // Empty cells get the colour too. current_clue must index a clue here: rule_loop calls
    // Largest_run with it at clue_count, but that rule returns at once in colour mode.
    if (colour_mode) cell.color = line_clues[current_clue].color;
}

void mark_span(int32_t line, int32_t from, int32_t to, CellState s) {
    for (int32_t p = std::max(from, 0); p <= std::min(to, line_length - 1); ++p) mark_cell(line, p, s);
}

// Lengths 3 and 2 of one colour on a line of 10 give lefts 0 and 4 and rights 6 and 9, so the
// ranges are 0..6 and 4..9. The cells are not looked at.
void place_bounds() {
    // One free cell between runs of the same colour, none between runs of
    // different colours. Runs that do not fit are not detected here.
    int32_t left = 0;
    for (int32_t k = 0; k < clue_count; ++k) {
        line_clues[k].left = left;
        if (k + 1 < clue_count) left += line_clues[k].length + (line_clues[k].color == line_clues[k + 1].color ? 1 : 0);
    }
    int32_t right = line_length - 1;
    for (int32_t k = clue_count - 1; k >= 0; --k) {
        line_clues[k].right = right;
        if (k > 0) right -= line_clues[k].length + (line_clues[k].color == line_clues[k - 1].color ? 1 : 0);
    }
}

void rule_loop(int32_t line) {
    for (int32_t pass = 0;;) {
        changed = 0;
        // The settled test is made as each clue is reached, so a clue that
        // Anycase settles is skipped from the next pass on.
        trace_message("Check_bound:");
        for (current_clue = 0; current_clue < clue_count; ++current_clue)
            if (!line_clues[current_clue].settled) Check_bound();
        dump_line();
        dump_ranges();

        trace_message("Press_bound:");
        for (current_clue = 0; current_clue < clue_count; ++current_clue)
            if (!line_clues[current_clue].settled) Press_bound();
        dump_line();
        dump_ranges();

        trace_message("Anycase :");
        for (current_clue = 0; current_clue < clue_count; ++current_clue)
            if (!line_clues[current_clue].settled) Anycase(line);
        dump_line();
        dump_ranges();

        trace_message("Поиск наибольшей последовательности");
        Largest_run(line);
        dump_line();
        dump_ranges();

        trace_message("Ocean - заполнение океанами:");
        // Settled clues are visited too, since the gap before a clue is marked only on that clue's
        // own visit.
        for (current_clue = 0; current_clue < clue_count; ++current_clue) Ocean(line);
        dump_line();
        dump_ranges();

        trace_message("Повторов : ", pass);
        ++pass;
        // Tested before changed, so the eleventh pass is the last even if it still made progress;
        // solve_line stores what was reached.
        if (pass >= max_passes) {
            trace_message("Что-то много циклов!");
            break;
        }
        if (!changed) break;
    }
}

void solve_line(SolverState& state, int32_t line) {
    ++solve_calls;
    load_line(state, line);
    trace_line_head(line);
    // In a 5 by 3 puzzle, calls 1 to 8 after a reset place bounds and the ninth is the first to
    // run the rules.
    if (bound_visits < puzzle.width + puzzle.height) {
        ++bound_visits;
        trace_message("Bound:");
        place_bounds();
        dump_line();
        dump_ranges();
    } else {
        rule_loop(line);
    }
    store_line(state, line);
    dump_result(state);
    dump_tasks();
}
