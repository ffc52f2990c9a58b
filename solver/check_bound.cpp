#include <cstdint>

#include "solver/line_solver.h"
#include "solver/rules.h"
#include "solver/trace.h"

namespace {

// Positions off the line hold no cell: they neither block nor touch.
bool own_filled(int32_t p, int32_t color) {
    return p >= 0 && p < line_length && line_cells[p].state == Filled && line_cells[p].color == color;
}

bool blocks(int32_t p, int32_t color) {
    if (p < 0 || p >= line_length) return false;
    const Cell& cell = line_cells[p];
    return cell.state == Empty || (cell.state == Filled && cell.color != color);
}

// A run may not touch a filled cell of its own colour, and may not cover an
// empty cell or one of another colour; runs of different colours may touch.
bool valid_start(const Clue& clue, int32_t s) {
    if (own_filled(s - 1, clue.color) || own_filled(s + clue.length, clue.color)) return false;
    for (int32_t p = s; p < s + clue.length; ++p)
        if (blocks(p, clue.color)) return false;
    return true;
}

}  // namespace

// Both scans judge the cells as they are now, so either both find a valid
// start or neither does; with none, the bounds stay.
void Check_bound() {
    Clue& clue = line_clues[current_clue];
    const int32_t l0 = clue.left;
    const int32_t r0 = clue.right;
    const int32_t last_start = r0 - clue.length + 1;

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
