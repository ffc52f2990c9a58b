#include <cstdint>

#include "solver/line_solver.h"
#include "solver/rules.h"

void Anycase(int32_t line) {
    Clue& clue = line_clues[current_clue];
    const int32_t length = clue.length;
    const int32_t l = clue.left;
    const int32_t r = clue.right;
    const int32_t w = r - l + 1;
    // The leftmost and the rightmost placement do not overlap.
    if (w - length >= length) return;

    // A range shorter than its run (from contradictory cells) gives a span
    // wider than the range.
    mark_span(line, r - length + 1, l + length - 1, Filled);
    if (w != length) return;

    // The run fills its range exactly: push the neighbours off it, one cell
    // further when they share its colour. Neither these moves nor settling
    // count as a change; only the cells queued above do.
    clue.settled = 1;
    const int32_t k = current_clue;
    if (k < clue_count - 1) {
        Clue& next = line_clues[k + 1];
        if (clue.right >= next.left) {
            next.left = clue.right + 1;
            if (next.color == clue.color) next.left += 1;
        }
    }
    if (k > 0) {
        Clue& previous = line_clues[k - 1];
        if (previous.right >= clue.left) {
            previous.right = clue.left - 1;
            if (previous.color == clue.color) previous.right -= 1;
        }
    }
}
