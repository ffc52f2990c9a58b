// The line solver: one row or column at a time, copied into contiguous
// working arrays, given its first bounds or run through the rule loop, and
// stored back. Its working data exists once; the solver is not re-entrant.
#pragma once

#include <cstdint>
#include <vector>

#include "model/puzzle.h"
#include "solver/solver_state.h"

// Sized to the longer side by prepare_solver; the first line_length
// entries hold the current line.
extern std::vector<Cell> line_cells;
extern std::vector<Clue> line_clues;
extern int32_t line_length;
extern int32_t clue_count;
extern int32_t current_clue;
// Something moved a bound or queued a new line: the rule loop goes round
// again.
extern uint8_t changed;
// solve_line calls since the driver reset it; the first width + height of
// them only place bounds.
extern int32_t bound_visits;
// solve_line calls since the program started; never reset.
extern int32_t solve_calls;

// The line that crosses line at position p.
inline int32_t crossing_line(int32_t line, int32_t p) { return line < puzzle.height ? puzzle.height + p : p; }

void solve_line(SolverState& state, int32_t line);
void load_line(const SolverState& state, int32_t line);
void store_line(SolverState& state, int32_t line);
// The Bound step: every run packed as far left, and as far right, as it goes.
void place_bounds();
// The five rules, repeated while something changed, at most 11 passes.
void rule_loop(int32_t line);
// Decides an undecided cell at position p of line and queues its crossing
// line; decided cells are never overwritten.
void mark_cell(int32_t line, int32_t p, CellState s);
// mark_cell for every position from .. to that lies on the line: bounds
// from contradictory cells may reach past its ends.
void mark_span(int32_t line, int32_t from, int32_t to, CellState s);
