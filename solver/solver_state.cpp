/*
 * Keeps the line queue and its counts in step, so that membership is a lookup by index.
 */
#include "solver/solver_state.h"

#include <cstddef>

SolverState solver_state;
TaskList tasks;

void TaskList::append(int32_t line) {
    if (static_cast<size_t>(line) >= counts.size()) counts.resize(static_cast<size_t>(line) + 1, 0);
    entries.push_back(line);
    ++counts[static_cast<size_t>(line)];
}

bool TaskList::queue_line(int32_t line) {
    if (contains(line)) return false;
    append(line);
    return true;
}

bool TaskList::contains(int32_t line) const {
    return line >= 0 && static_cast<size_t>(line) < counts.size() && counts[static_cast<size_t>(line)] > 0;
}

void TaskList::remove_front() {
    // Needs a non-empty list; the front entry names the count to lower, so it is read before the
    // pop.
    --counts[static_cast<size_t>(entries.front())];
    entries.pop_front();
}
