#include <algorithm>

#include "solver/line_solver.h"
#include "solver/rules.h"
#include "solver/trace.h"

// A run may start at s when it touches no filled cell of its own colour and
// covers no empty cell and no cell of another colour; runs of different
// colours may touch. Positions off the line are skipped.
//
// The scans skip past a blocking cell at once: every start between the
// current one and that cell covers it too, so none of them is valid.
void Check_bound() {
    Clue& clue = line_clues[current_clue];
    const Cell* cells = line_cells.data();
    const int32_t n = line_length;
    const int32_t length = clue.length;
    const int32_t color = clue.color;
    const int32_t l0 = clue.left;
    const int32_t r0 = clue.right;
    const int32_t last_start = r0 - length + 1;

    const auto own_filled = [&](int32_t p) {
        return p >= 0 && p < n && cells[p].state == Filled && cells[p].color == color;
    };
    const auto blocks = [&](int32_t p) {
        return cells[p].state == Empty || (cells[p].state == Filled && cells[p].color != color);
    };

    // Both scans judge the cells as they are now, so either both find a
    // valid start or neither does; with none, the bounds stay.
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
    if (clue.left != l0) {
        changed = 1;
        trace_message("Изменена левая граница");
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
    if (clue.right != r0) {
        changed = 1;
        trace_message("Изменена правая граница");
    }
}
