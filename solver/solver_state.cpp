#include "solver/solver_state.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Storage of released states, for the next copies to reuse.
struct SpareStorage {
    std::vector<Cell> cells;
    std::vector<ClueList> clue_lists;  // lists without nodes
    ClueList clues;                    // free clue nodes
};

// Every node of the task list has the same size, so one free list serves.
struct FreeNode {
    FreeNode* next;
};

// Plain pointers and a flag, readable at any point of the program's end.
SpareStorage* storage = nullptr;
FreeNode* free_nodes = nullptr;
bool released = false;

// Defined before solver_state and tasks, so ended after them: once both
// have given their storage back, it all goes. States that end later free
// their own.
struct ReleaseAtExit {
    ~ReleaseAtExit() {
        released = true;
        delete storage;
        storage = nullptr;
        while (free_nodes) {
            FreeNode* node = free_nodes;
            free_nodes = node->next;
            ::operator delete(node);
        }
    }
} release_at_exit;

// Null once the program is ending.
SpareStorage* spare() {
    if (!storage && !released) storage = new SpareStorage;
    return storage;
}

void give_back(std::vector<Cell>& cells, std::vector<ClueList>& clue_lists) noexcept {
    SpareStorage* s = spare();
    if (!s) return;
    for (ClueList& clues : clue_lists) s->clues.splice(s->clues.end(), clues);
    if (cells.capacity() > s->cells.capacity()) s->cells.swap(cells);
    if (clue_lists.capacity() > s->clue_lists.capacity()) s->clue_lists.swap(clue_lists);
}

}  // namespace

SolverState solver_state;
TaskList tasks;

void copy_clue_lists(std::vector<ClueList>& to, const std::vector<ClueList>& from) {
    SpareStorage* s = spare();
    if (!s) {  // the program is ending: nothing to reuse
        to = from;
        return;
    }
    ClueList& free_clues = s->clues;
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
    if (SpareStorage* s = spare()) {
        cells.swap(s->cells);
        clue_lists.swap(s->clue_lists);
        clue_lists.clear();
    }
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

void* take_task_node(size_t size) {
    if (free_nodes) {
        FreeNode* node = free_nodes;
        free_nodes = node->next;
        return node;
    }
    return ::operator new(size);
}

void give_back_task_node(void* node) {
    if (released) {
        ::operator delete(node);
        return;
    }
    FreeNode* free_node = static_cast<FreeNode*>(node);
    free_node->next = free_nodes;
    free_nodes = free_node;
}

void TaskList::grow_counts(int32_t line) { counts.resize(static_cast<size_t>(line) + 1, 0); }
