// Whether a grid is a solution of its clues: what dudovado-solve asks of a
// complete grid before it calls a puzzle solved.
#pragma once

#include <cstdint>
#include <vector>

#include "model/puzzle.h"

// True when the runs of every row and column of cells (width * height,
// row-major) are exactly those of its list in clue_lists: in order, of the
// same lengths and, in a colour puzzle, of the same colours. A run is a
// longest stretch of Filled cells, in colour also ended where the colour
// changes, so runs of one colour need a gap and runs of two may touch.
// Clues of length 0 name no run.
bool grid_satisfies_clues(const std::vector<Cell>& cells, int32_t width, int32_t height,
                          const std::vector<ClueList>& clue_lists, bool colour);
