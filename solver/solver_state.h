// The records that the search driver and the line solver share: the state
// of one search level and the queue of lines still to visit.
#pragma once

#include <cstdint>
#include <vector>

#include "model/puzzle.h"

struct SolverState {
    int32_t level = 0;
    std::vector<Cell> cells;
    std::vector<ClueList> clue_lists;
};

extern SolverState solver_state;
