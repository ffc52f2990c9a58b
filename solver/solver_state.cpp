#include "solver/solver_state.h"

#include <algorithm>

SolverState solver_state;
TaskList tasks;

bool TaskList::queue_line(int32_t line) {
    if (contains(line)) return false;
    append(line);
    return true;
}

bool TaskList::contains(int32_t line) const { return std::find(entries.begin(), entries.end(), line) != entries.end(); }
