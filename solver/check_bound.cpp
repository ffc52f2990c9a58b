#include <algorithm>

#include "solver/line_solver.h"
#include "solver/rules.h"
#include "solver/trace.h"

namespace {

bool filled_in(int32_t p, int32_t color) {
    return p >= 0 && p < line_length && line_cells[p].state == Filled && line_cells[p].color == color;
}

// A run may start at s when it touches no filled cell of its own colour and
// covers no empty cell and no cell of another colour. Runs of different
// colours may touch. Positions off the line are skipped.
bool valid_start(const Clue& clue, int32_t s) {
    if (filled_in(s - 1, clue.color) || filled_in(s + clue.length, clue.color)) return false;
    const int32_t from = std::max(s, 0);
    const int32_t to = std::min(s + clue.length - 1, line_length - 1);
    for (int32_t p = from; p <= to; ++p) {
        const Cell& cell = line_cells[p];
        if (cell.state == Empty || (cell.state == Filled && cell.color != clue.color)) return false;
    }
    return true;
}

}  // namespace

void Check_bound() {
    Clue& clue = line_clues[current_clue];
    const int32_t l0 = clue.left;
    const int32_t r0 = clue.right;
    const int32_t last_start = r0 - clue.length + 1;

    // Both scans judge the cells as they are now, so either both find a
    // valid start or neither does; with none, the bounds stay.
    for (int32_t s = l0; s <= last_start; ++s) {
        if (valid_start(clue, s)) {
            clue.left = s;
            break;
        }
    }
    if (clue.left != l0) {
        changed = 1;
        trace_message("Изменена левая граница");
    }
    for (int32_t s = last_start; s >= l0; --s) {
        if (valid_start(clue, s)) {
            clue.right = s + clue.length - 1;
            break;
        }
    }
    if (clue.right != r0) {
        changed = 1;
        trace_message("Изменена правая граница");
    }
}
