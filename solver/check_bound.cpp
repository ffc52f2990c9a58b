#include <algorithm>
#include <bit>
#include <cstdint>

#include "solver/line_solver.h"
#include "solver/rules.h"
#include "solver/trace.h"

// A run may start at s when it touches no filled cell of its own colour and
// covers no empty cell and no cell of another colour; runs of different
// colours may touch. Positions off the line are skipped.
//
// Both scans judge the cells as they are now, so either both find a valid
// start or neither does; with none, the bounds stay.
namespace {

// The cells from l0 - 1 to r0 + 1 fit in one word: every start is judged at
// once. Bit i stands for position l0 - 1 + i; positions off the line have
// their bits clear, so they neither block nor touch. Bits past r0 + 1 are
// never looked at.
void check_bound_in_word(Clue& clue, LineBits& bits) {
    const int32_t length = clue.length;
    const int32_t base = clue.left - 1;
    const uint64_t same = same_color_bits(bits, clue.color);
    const uint64_t line_blocked = bits.empty | (bits.filled & ~same);
    const uint64_t line_own = bits.filled & same;
    const uint64_t blocked = base >= 0 ? line_blocked >> base : line_blocked << -base;
    const uint64_t own = base >= 0 ? line_own >> base : line_own << -base;
    // covered bit i: a blocking cell within the run that starts at bit i.
    uint64_t covered = length > 0 ? blocked : 0;
    int32_t span = 1;
    for (; span * 2 <= length; span *= 2) covered |= covered >> span;
    if (span < length) covered |= covered >> (length - span);
    // Starts l0 .. r0 - length + 1 are bits 1 and up.
    const int32_t starts = clue.right - length + 1 - clue.left + 1;
    const uint64_t candidates = ((uint64_t{1} << starts) - 1) << 1;
    const uint64_t valid = candidates & ~covered & ~(own << 1) & ~(own >> length);
    if (valid == 0) return;
    clue.left = base + std::countr_zero(valid);
    clue.right = base + (63 - std::countl_zero(valid)) + length - 1;
}

// Longer ranges, scanned start by start. The scans skip past a blocking
// cell at once: every start between the current one and that cell covers it
// too, so none of them is valid.
void check_bound_by_cell(Clue& clue) {
    const Cell* cells = line_cells.data();
    const int32_t n = line_length;
    const int32_t length = clue.length;
    const int32_t color = clue.color;
    const int32_t l0 = clue.left;
    const int32_t last_start = clue.right - length + 1;

    const auto own_filled = [&](int32_t p) {
        return p >= 0 && p < n && cells[p].state == Filled && cells[p].color == color;
    };
    const auto blocks = [&](int32_t p) {
        return cells[p].state == Empty || (cells[p].state == Filled && cells[p].color != color);
    };

    for (int32_t s = l0; s <= last_start;) {
        const int32_t from = std::max(s, 0);
        int32_t p = std::min(s + length - 1, n - 1);
        while (p >= from && !blocks(p)) --p;
        if (p >= from) {
            s = p + 1;
        } else if (own_filled(s - 1) || own_filled(s + length)) {
            ++s;
        } else {
            clue.left = s;
            break;
        }
    }
    for (int32_t s = last_start; s >= l0;) {
        const int32_t to = std::min(s + length - 1, n - 1);
        int32_t p = std::max(s, 0);
        while (p <= to && !blocks(p)) ++p;
        if (p <= to) {
            s = p - length;
        } else if (own_filled(s - 1) || own_filled(s + length)) {
            --s;
        } else {
            clue.right = s + length - 1;
            break;
        }
    }
}

}  // namespace

void check_bound_with(LineBits* bits) {
    Clue& clue = line_clues[current_clue];
    const int32_t l0 = clue.left;
    const int32_t r0 = clue.right;
    // No candidate start: nothing to judge.
    if (r0 - clue.length + 1 >= l0) {
        if (bits && clue.length >= 0 && l0 > -63 && l0 <= 64 && static_cast<int64_t>(r0) - l0 + 3 <= 64)
            check_bound_in_word(clue, *bits);
        else
            check_bound_by_cell(clue);
    }
    if (clue.left != l0) {
        changed = 1;
        trace_message("Изменена левая граница");
    }
    if (clue.right != r0) {
        changed = 1;
        trace_message("Изменена правая граница");
    }
}

void Check_bound() {
    LineBits bits;
    check_bound_with(fill_line_bits(bits) ? &bits : nullptr);
}
