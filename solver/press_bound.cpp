#include <algorithm>
#include <cstdint>

#include "solver/line_solver.h"
#include "solver/rules.h"
#include "solver/trace.h"

void Press_bound() {
    Clue& clue = line_clues[current_clue];
    if (clue.left > clue.right) {
        trace_message("Нет островов в текущем диапазоне");
        return;
    }
    // Bounds from contradictory cells may reach past the line's ends.
    bool found = false;
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t p = std::max(clue.left, 0); p <= std::min(clue.right, line_length - 1); ++p) {
        const Cell& cell = line_cells[p];
        if (cell.state != Filled) continue;
        // The rule does not reason across colours: it gives up on the clue.
        if (cell.color != clue.color) {
            trace_message("Остров другого цвета!");
            return;
        }
        trace_message("Есть остров того же цвета!");
        if (!found) first = p;
        found = true;
        last = p;
    }
    if (!found) {
        trace_message("Нет островов в текущем диапазоне");
        return;
    }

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
