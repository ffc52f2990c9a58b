// The records that the search driver and the line solver share: the state
// of one search level and the queue of lines still to visit.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "model/puzzle.h"

// Copies are deep: every search level owns its grid and clue lists.
struct SolverState {
    int32_t level = 0;
    std::vector<Cell> cells;
    std::vector<ClueList> clue_lists;
};

// First-in first-out queue of line indices. The driver appends every line
// without looking for duplicates; the line solver appends only lines not yet
// queued. The counts answer that question without walking the list, which
// on a large puzzle holds thousands of lines.
struct TaskList {
    std::list<int32_t> entries;
    std::vector<int32_t> counts;  // how often each line index stands in entries

    void append(int32_t line);
    // Appends line unless it is already queued; tells whether it did.
    bool queue_line(int32_t line);
    bool contains(int32_t line) const;
    int32_t front() const { return entries.front(); }
    void remove_front();
    bool is_empty() const { return entries.empty(); }
};

extern SolverState solver_state;
// Lives for the whole run and is never cleared: what one search leaves
// behind is still in front when the next one starts.
extern TaskList tasks;
