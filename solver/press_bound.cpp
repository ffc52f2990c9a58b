#include <algorithm>
#include <bit>
#include <cstdint>

#include "solver/line_solver.h"
#include "solver/rules.h"
#include "solver/trace.h"

namespace {

// The filled cells of the range from .. to, split by colour. Lines longer
// than a word are scanned cell by cell.
struct Islands {
    bool found = false;
    bool other_colour = false;
    int32_t first = -1;
    int32_t last = -1;
    int32_t own_before_other = 0;  // own cells traced before the other colour
};

Islands islands_in_word(int32_t from, int32_t to, int32_t color, LineBits& bits) {
    Islands islands;
    if (to < from) return islands;
    const uint64_t same = same_color_bits(bits, color);
    const uint64_t range = to - from == 63 ? ~uint64_t{0} : (uint64_t{1} << (to - from + 1)) - 1;
    const uint64_t own = ((bits.filled & same) >> from) & range;
    const uint64_t other = ((bits.filled & ~same) >> from) & range;
    if (other != 0) {
        islands.other_colour = true;
        const uint64_t before = own & ((uint64_t{1} << std::countr_zero(other)) - 1);
        islands.own_before_other = std::popcount(before);
        return islands;
    }
    if (own == 0) return islands;
    islands.found = true;
    islands.first = from + std::countr_zero(own);
    islands.last = from + 63 - std::countl_zero(own);
    islands.own_before_other = std::popcount(own);
    return islands;
}

Islands islands_by_cell(int32_t from, int32_t to, int32_t color) {
    Islands islands;
    for (int32_t p = from; p <= to; ++p) {
        const Cell& cell = line_cells[p];
        if (cell.state != Filled) continue;
        if (cell.color != color) {
            islands.other_colour = true;
            return islands;
        }
        if (!islands.found) islands.first = p;
        islands.found = true;
        islands.last = p;
        ++islands.own_before_other;
    }
    return islands;
}

}  // namespace

void press_bound_with(LineBits* bits) {
    Clue& clue = line_clues[current_clue];
    if (clue.left > clue.right) {
        trace_message("Нет островов в текущем диапазоне");
        return;
    }
    const int32_t from = std::max(clue.left, 0);
    const int32_t to = std::min(clue.right, line_length - 1);
    const Islands islands = bits ? islands_in_word(from, to, clue.color, *bits) : islands_by_cell(from, to, clue.color);
    // One message for every own cell up to the first cell of another colour.
    if constexpr (trace_enabled)
        for (int32_t i = 0; i < islands.own_before_other; ++i) trace_message("Есть остров того же цвета!");
    // The rule does not reason across colours: it gives up on the clue.
    if (islands.other_colour) {
        trace_message("Остров другого цвета!");
        return;
    }
    if (!islands.found) {
        trace_message("Нет островов в текущем диапазоне");
        return;
    }
    const int32_t first = islands.first;
    const int32_t last = islands.last;

    // Only islands that neither neighbour can reach must be this run's. The
    // limits at the line's ends are its end cells, not the cells beyond.
    const int32_t lower = current_clue > 0 ? line_clues[current_clue - 1].right : 0;
    const int32_t upper = current_clue < clue_count - 1 ? line_clues[current_clue + 1].left : line_length - 1;
    if (first <= lower || last >= upper) return;
    trace_message("New check!");

    const int32_t l0 = clue.left;
    const int32_t r0 = clue.right;
    if (clue.left < last - clue.length + 1) clue.left = last - clue.length + 1;
    if (clue.right > first + clue.length - 1) clue.right = first + clue.length - 1;
    if (clue.left != l0 || clue.right != r0) {
        trace_message("Изменена какая-то граница");
        changed = 1;
    }
}

void Press_bound() {
    LineBits bits;
    press_bound_with(fill_line_bits(bits) ? &bits : nullptr);
}
