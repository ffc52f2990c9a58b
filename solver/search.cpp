#include "solver/search.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "solver/line_solver.h"
#include "solver/trace.h"

std::vector<Cell> result_cells;
uint8_t solved = 0;

namespace {

// Rows, then columns; entries already queued stay in front.
void append_every_line() {
    const int32_t lines = puzzle.height + puzzle.width;
    for (int32_t line = 0; line < lines; ++line) tasks.append(line);
}

}  // namespace

void prepare_solver(SolverState& state) {
    state.level = 0;
    // The solve starts from the grid that the player sees, marks included.
    state.cells = puzzle.cells;
    state.clue_lists = puzzle.clue_lists;
    line_cells.assign(static_cast<size_t>(std::max(puzzle.width, puzzle.height)), Cell{});
    result_cells.assign(puzzle.cells.size(), Cell{});
    trace_open();
}

bool is_complete(const SolverState& state) {
    return std::none_of(state.cells.begin(), state.cells.end(),
                        [](const Cell& cell) { return cell.state == Undecided; });
}

void run_stage(SolverState& state, int32_t stage) {
    // The entry is removed only after solve_line returns: the trace shows
    // the line being solved at the front of the list.
    while (!tasks.is_empty()) {
        solve_line(state, tasks.front());
        tasks.remove_front();
    }
    result_cells = state.cells;
    // Settled clues survive into the next solve of the same puzzle.
    puzzle.clue_lists = state.clue_lists;
    trace_message("Количество: ", solve_calls);
    trace_text("Result after ");
    trace_number(stage);
    trace_text(" algorithm:");
    trace_line_end();
    dump_result(state);
}

SearchResult search(SolverState state, int32_t guess_index) {
    static_cast<void>(guess_index);  // names the guessed cell; no level reads it
    if (state.level == search_depth_limit) return NotSolved;
    try {
        trace_message("==========================================");
        trace_message("Уровень:", state.level);
        dump_result(state);
        bound_visits = 0;
        append_every_line();
        solved = 0;
        // The first width + height calls only place the bounds.
        run_stage(state, 1);
        solved = is_complete(state);
        // When stage 1 already completed the grid these entries stay queued
        // for the next search, whose placement calls consume them.
        append_every_line();
        if (!solved) {
            run_stage(state, 2);
            solved = is_complete(state);
        }
        // No child search: one level deeper is the depth limit, where search returns at once.
        return solved ? Solved : NotSolved;
    } catch (const std::bad_alloc&) {
        trace_message("Где-то ошибка!!!!!!!!!!!!!!!!!!!!!!!!!!");
        return NotSolved;
    }
}

SearchResult solve_puzzle(CopyResult copy) {
    prepare_solver(solver_state);
    const SearchResult result = search(solver_state, 0);
    // Whatever the search returned, the player sees how far it got. The
    // copy stays within the puzzle's grid should the two ever differ.
    if (copy == CopyResult::Yes)
        std::copy_n(result_cells.begin(), std::min(result_cells.size(), puzzle.cells.size()), puzzle.cells.begin());
    return result;
}
