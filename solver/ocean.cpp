#include <algorithm>

#include "solver/line_solver.h"
#include "solver/rules.h"

// Cells that no clue can reach are empty: the head is visited by the first
// clue, each gap by the clue after it, the tail by the last clue.
void ocean_with(int32_t line, const LineBits* bits) {
    const int32_t k = current_clue;
    const Clue& clue = line_clues[k];
    const int32_t n = line_length;
    // At most two spans per clue: the head or a gap, and the tail.
    int32_t from = k == 0 ? 0 : line_clues[k - 1].right + 1;
    int32_t to = clue.left - 1;
    const bool tail = k == clue_count - 1 && (k == 0 || clue.right < n - 1);
    for (int span = 0; span < 2; ++span) {
        // Positions off the line are skipped.
        mark_span(line, std::max(from, 0), std::min(to, n - 1), Empty, bits);
        if (!tail) break;
        from = clue.right + 1;
        to = n - 1;
    }
}

void Ocean(int32_t line) { ocean_with(line, nullptr); }
