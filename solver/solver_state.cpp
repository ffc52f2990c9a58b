#include "solver/solver_state.h"

#include <new>

SolverState solver_state;
TaskList tasks;

namespace {

// Every node of the task list has the same size, so one free list serves.
struct FreeNode {
    FreeNode* next;
};
FreeNode* free_nodes = nullptr;

}  // namespace

void* take_task_node(size_t size) {
    if (free_nodes) {
        FreeNode* node = free_nodes;
        free_nodes = node->next;
        return node;
    }
    return ::operator new(size);
}

void give_back_task_node(void* node) {
    FreeNode* free_node = static_cast<FreeNode*>(node);
    free_node->next = free_nodes;
    free_nodes = free_node;
}

void TaskList::grow_counts(int32_t line) { counts.resize(static_cast<size_t>(line) + 1, 0); }
