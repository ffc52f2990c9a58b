#include <algorithm>

#include "solver/line_solver.h"
#include "solver/rules.h"

namespace {

// Positions off the line are skipped.
void empty_span(int32_t line, int32_t from, int32_t to) {
    from = std::max(from, 0);
    to = std::min(to, line_length - 1);
    for (int32_t p = from; p <= to; ++p) mark_cell(line, p, Empty);
}

}  // namespace

// Cells that no clue can reach are empty: the head is visited by the first
// clue, each gap by the clue after it, the tail by the last clue.
void Ocean(int32_t line) {
    const int32_t k = current_clue;
    const Clue& clue = line_clues[k];
    if (k == 0) {
        empty_span(line, 0, clue.left - 1);
        if (clue_count == 1) empty_span(line, clue.right + 1, line_length - 1);
        return;
    }
    empty_span(line, line_clues[k - 1].right + 1, clue.left - 1);
    if (k == clue_count - 1 && clue.right < line_length - 1) empty_span(line, clue.right + 1, line_length - 1);
}
