// The top of the automatic solver: logic stages over the whole puzzle.
#pragma once

#include <cstdint>
#include <vector>

#include "model/puzzle.h"
#include "solver/solver_state.h"

enum SearchResult : int32_t {
    NotSolved = 0,
    Solved = 2,
};

constexpr int32_t search_depth_limit = 1;

// The grid as the last completed logic stage left it.
extern std::vector<Cell> result_cells;
extern uint8_t solved;

// Fills state from the current puzzle and sizes the working grids.
void prepare_solver(SolverState& state);
// Takes its state by value: the callee owns its copy. Callers pass a copy
// of solver_state and guess_index 0; guess_index names the cell a child
// search was made for, and no search level reads it.
SearchResult search(SolverState state, int32_t guess_index);
// Feeds tasks to solve_line until it is empty; stage only reaches the trace.
void run_stage(SolverState& state, int32_t stage);
// True when no cell is Undecided, also for a grid of no cells.
bool is_complete(const SolverState& state);

enum class CopyResult : bool { No, Yes };
// One whole Solve: prepare_solver on solver_state, then search on a copy of
// it. The Solve command copies result_cells over the puzzle's cells
// (CopyResult::Yes); the test mode leaves the puzzle as it was.
SearchResult solve_puzzle(CopyResult copy);
