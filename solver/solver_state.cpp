#include "solver/solver_state.h"

SolverState solver_state;
TaskList tasks;

void TaskList::append(int32_t line) {
    if (static_cast<size_t>(line) >= counts.size()) counts.resize(static_cast<size_t>(line) + 1, 0);
    entries.push_back(line);
    ++counts[line];
}

bool TaskList::queue_line(int32_t line) {
    if (contains(line)) return false;
    append(line);
    return true;
}

void TaskList::remove_front() {
    --counts[entries.front()];
    entries.pop_front();
}
