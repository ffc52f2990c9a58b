#include "solver/solver_state.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Storage of released states. Never destroyed, so that states with static
// storage may still give theirs back while the program ends.
struct SpareStorage {
    std::vector<Cell> cells;
    std::vector<ClueList> clue_lists;  // lists without nodes
    ClueList clues;                    // free clue nodes
};

SpareStorage& spare() {
    static SpareStorage* storage = new SpareStorage;
    return *storage;
}

void give_back(std::vector<Cell>& cells, std::vector<ClueList>& clue_lists) noexcept {
    SpareStorage& storage = spare();
    for (ClueList& clues : clue_lists) storage.clues.splice(storage.clues.end(), clues);
    if (cells.capacity() > storage.cells.capacity()) storage.cells.swap(cells);
    if (clue_lists.capacity() > storage.clue_lists.capacity()) storage.clue_lists.swap(clue_lists);
}

}  // namespace

SolverState solver_state;
TaskList tasks;

void copy_clue_lists(std::vector<ClueList>& to, const std::vector<ClueList>& from) {
    ClueList& free_clues = spare().clues;
    for (size_t i = from.size(); i < to.size(); ++i) free_clues.splice(free_clues.end(), to[i]);
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        ClueList& clues = to[i];
        const ClueList& source = from[i];
        const size_t have = clues.size();
        const size_t want = source.size();
        if (have > want) {
            free_clues.splice(free_clues.end(), clues, std::next(clues.begin(), static_cast<ptrdiff_t>(want)),
                              clues.end());
        } else if (have < want) {
            const size_t taken = std::min(want - have, free_clues.size());
            clues.splice(clues.end(), free_clues, free_clues.begin(),
                         std::next(free_clues.begin(), static_cast<ptrdiff_t>(taken)));
        }
        ClueList::const_iterator next = source.begin();
        for (Clue& clue : clues) clue = *next++;
        for (; next != source.end(); ++next) clues.push_back(*next);
    }
}

SolverState::SolverState(const SolverState& other) : level(other.level) {
    SpareStorage& storage = spare();
    cells.swap(storage.cells);
    clue_lists.swap(storage.clue_lists);
    clue_lists.clear();
    cells.assign(other.cells.begin(), other.cells.end());
    copy_clue_lists(clue_lists, other.clue_lists);
}

SolverState& SolverState::operator=(const SolverState& other) {
    if (this == &other) return *this;
    level = other.level;
    cells = other.cells;
    copy_clue_lists(clue_lists, other.clue_lists);
    return *this;
}

SolverState& SolverState::operator=(SolverState&& other) noexcept {
    if (this == &other) return *this;
    give_back(cells, clue_lists);
    level = other.level;
    cells = std::move(other.cells);
    clue_lists = std::move(other.clue_lists);
    return *this;
}

SolverState::~SolverState() { give_back(cells, clue_lists); }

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
