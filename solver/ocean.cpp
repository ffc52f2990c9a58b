#include <cstdint>

#include "solver/line_solver.h"
#include "solver/rules.h"

// Cells that no clue can reach are empty: the head is visited by the first
// clue, each gap by the clue after it, the tail by the last clue.
void Ocean(int32_t line) {
    const int32_t k = current_clue;
    const Clue& clue = line_clues[k];
    const int32_t n = line_length;
    if (k == 0) {
        mark_span(line, 0, clue.left - 1, Empty);
        if (clue_count == 1) mark_span(line, clue.right + 1, n - 1, Empty);
    } else {
        mark_span(line, line_clues[k - 1].right + 1, clue.left - 1, Empty);
        if (k == clue_count - 1 && clue.right < n - 1) mark_span(line, clue.right + 1, n - 1, Empty);
    }
}
