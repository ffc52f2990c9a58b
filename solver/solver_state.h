// The records that the search driver and the line solver share: the state
// of one search level and the queue of lines still to visit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "model/puzzle.h"

// Copies are deep. A Solve copies a whole state for its search and releases
// it at the end, and every stage copies the clue lists back into the puzzle;
// the storage of released states (grid, list headers, clue nodes) is kept
// for the next copy instead of going back to the general allocator.
struct SolverState {
    int32_t level = 0;
    std::vector<Cell> cells;
    std::vector<ClueList> clue_lists;

    SolverState() = default;
    SolverState(const SolverState& other);
    SolverState(SolverState&& other) noexcept = default;
    SolverState& operator=(const SolverState& other);
    SolverState& operator=(SolverState&& other) noexcept;
    ~SolverState();
};

// to = a deep copy of from, reusing to's clue nodes and spare ones.
void copy_clue_lists(std::vector<ClueList>& to, const std::vector<ClueList>& from);

// Keeps the nodes of removed task entries for the next ones: a solve
// appends and removes a node for nearly every line visit, and the general
// allocator costs more than the visit's bookkeeping. Only the list nodes of
// TaskList come here, all of one size. Single-threaded like the rest of the
// solver; the nodes are freed when the program ends.
void* take_task_node(size_t size);
void give_back_task_node(void* node);

template <typename T>
struct TaskNodeAllocator {
    using value_type = T;
    TaskNodeAllocator() = default;
    template <typename U>
    TaskNodeAllocator(const TaskNodeAllocator<U>&) {}
    T* allocate(size_t n) {
        static_assert(sizeof(T) >= sizeof(void*), "a free node keeps its link in the node");
        if (n != 1) return std::allocator<T>().allocate(n);
        return static_cast<T*>(take_task_node(sizeof(T)));
    }
    void deallocate(T* p, size_t n) {
        if (n != 1) return std::allocator<T>().deallocate(p, n);
        give_back_task_node(p);
    }
    template <typename U>
    bool operator==(const TaskNodeAllocator<U>&) const {
        return true;
    }
};

// First-in first-out queue of line indices. The driver appends every line
// without looking for duplicates; the line solver appends only lines not yet
// queued. The per-line counts answer that question without walking the list.
struct TaskList {
    std::list<int32_t, TaskNodeAllocator<int32_t>> entries;
    std::vector<int32_t> counts;  // how often each line index stands in entries

    void append(int32_t line) {
        if (static_cast<size_t>(line) >= counts.size()) grow_counts(line);
        entries.push_back(line);
        ++counts[line];
    }
    // Appends line unless it is already queued; tells whether it did.
    bool queue_line(int32_t line) {
        if (contains(line)) return false;
        append(line);
        return true;
    }
    int32_t front() const { return entries.front(); }
    void remove_front() {
        --counts[entries.front()];
        entries.pop_front();
    }
    bool is_empty() const { return entries.empty(); }
    bool contains(int32_t line) const {
        return line >= 0 && static_cast<size_t>(line) < counts.size() && counts[line] > 0;
    }

private:
    void grow_counts(int32_t line);
};

extern SolverState solver_state;
// Lives for the whole run and is never cleared: what one search leaves
// behind is still in front when the next one starts.
extern TaskList tasks;
