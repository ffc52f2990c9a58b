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

}  // namespace

void load_line(const SolverState& state, int32_t line) {
    const ClueList& clues = state.clue_lists[line];
    clue_count = static_cast<int32_t>(clues.size());
    line_clues.resize(clues.size());
    std::copy(clues.begin(), clues.end(), line_clues.begin());
    const int32_t width = puzzle.width;
    if (line < puzzle.height) {
        line_length = width;
        const Cell* row = state.cells.data() + static_cast<ptrdiff_t>(line) * width;
        std::copy(row, row + width, line_cells.begin());
    } else {
        const int32_t c = line - puzzle.height;
        line_length = puzzle.height;
        for (int32_t i = 0; i < line_length; ++i) line_cells[i] = state.cells[c + static_cast<size_t>(i) * width];
    }
}

void store_line(SolverState& state, int32_t line) {
    std::copy(line_clues.begin(), line_clues.begin() + clue_count, state.clue_lists[line].begin());
    const int32_t width = puzzle.width;
    if (line < puzzle.height) {
        std::copy(line_cells.begin(), line_cells.begin() + width,
                  state.cells.begin() + static_cast<ptrdiff_t>(line) * width);
    } else {
        const int32_t c = line - puzzle.height;
        for (int32_t i = 0; i < line_length; ++i) state.cells[c + static_cast<size_t>(i) * width] = line_cells[i];
    }
}

bool fill_line_bits(LineBits& bits) {
    if (line_length > 64) return false;
    const Cell* cells = line_cells.data();
    uint64_t filled = 0;
    uint64_t empty = 0;
    for (int32_t p = 0; p < line_length; ++p) {
        filled |= static_cast<uint64_t>(cells[p].state == Filled) << p;
        empty |= static_cast<uint64_t>(cells[p].state == Empty) << p;
    }
    bits.filled = filled;
    bits.empty = empty;
    bits.has_color = false;
    return true;
}

uint64_t same_color_bits(LineBits& bits, int32_t color) {
    // Neighbouring clues mostly share a colour; black and white always.
    if (bits.has_color && bits.color == color) return bits.same_color;
    const Cell* cells = line_cells.data();
    uint64_t same = 0;
    for (int32_t p = 0; p < line_length; ++p) same |= static_cast<uint64_t>(cells[p].color == color) << p;
    bits.has_color = true;
    bits.color = color;
    bits.same_color = same;
    return same;
}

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

// The rules are small and run for every clue of every pass: a call each
// costs about as much as their work, so they are all inlined here.
[[gnu::flatten]] void rule_loop(int32_t line) {
    for (int32_t pass = 0;;) {
        changed = 0;
        // The settled test is made as each clue is reached, so a clue that
        // Anycase settles is skipped from the next pass on.
        LineBits bits;
        LineBits* in_word = fill_line_bits(bits) ? &bits : nullptr;
        trace_message("Check_bound:");
        for (current_clue = 0; current_clue < clue_count; ++current_clue)
            if (!line_clues[current_clue].settled) check_bound_with(in_word);
        dump_line();
        dump_ranges();

        trace_message("Press_bound:");
        for (current_clue = 0; current_clue < clue_count; ++current_clue)
            if (!line_clues[current_clue].settled) press_bound_with(in_word);
        dump_line();
        dump_ranges();

        trace_message("Anycase :");
        for (current_clue = 0; current_clue < clue_count; ++current_clue)
            if (!line_clues[current_clue].settled) anycase_with(line, in_word);
        dump_line();
        dump_ranges();

        trace_message("Поиск наибольшей последовательности");
        Largest_run(line);
        dump_line();
        dump_ranges();

        trace_message("Ocean - заполнение океанами:");
        for (current_clue = 0; current_clue < clue_count; ++current_clue) ocean_with(line, in_word);
        dump_line();
        dump_ranges();

        trace_message("Повторов : ", pass);
        ++pass;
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
