#include <algorithm>

#include "solver/line_solver.h"
#include "solver/rules.h"
#include "solver/trace.h"

// A filled run as long as the longest clue cannot grow, so its neighbours
// are empty. Black and white only, and only on lines with no settled clue.
void Largest_run(int32_t line) {
    if (colour_mode) return;
    int32_t longest_clue = 0;
    for (int32_t k = 0; k < clue_count; ++k) {
        if (line_clues[k].settled) return;
        longest_clue = std::max(longest_clue, line_clues[k].length);
    }

    // Only runs that a non-filled cell ends count: filled cells that reach
    // the line's last cell are neither traced nor compared.
    bool in_run = false;
    int32_t run_start = 0;
    int32_t best_length = 0;
    int32_t best_start = 0;
    int32_t best_end = 0;
    for (int32_t p = 0; p < line_length; ++p) {
        const bool filled = line_cells[p].state == Filled;
        if (filled && !in_run) {
            in_run = true;
            run_start = p;
        } else if (!filled && in_run) {
            in_run = false;
            const int32_t run_end = p - 1;
            if constexpr (trace_enabled) {
                trace_text("cur_left : ");
                trace_number(run_start);
                trace_text("   cur_right : ");
                trace_number(run_end);
                trace_line_end();
            }
            // Strictly longer only: among equal runs the leftmost wins.
            if (run_end - run_start + 1 > best_length) {
                best_length = run_end - run_start + 1;
                best_start = run_start;
                best_end = run_end;
            }
        }
    }
    if (best_length == 0 || best_length != longest_clue) return;

    // Position 0 is never marked by this rule.
    const int32_t before = best_start - 1;
    if (before > 0 && line_cells[before].state == Undecided) mark_cell(line, before, Empty);
    const int32_t after = best_end + 1;
    if (after < line_length && line_cells[after].state == Undecided) mark_cell(line, after, Empty);
}
