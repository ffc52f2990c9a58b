// Any bytes as a puzzle file, read under both kinds of name, and whatever
// the reader accepts solved as the Solve command and test mode solve it.
// The reader must either refuse the file and keep the puzzle as it was,
// or build a puzzle that every later step can index safely.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/generator.h"
#include "model/layout.h"
#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "solver/search.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The globals that a refused read must leave alone. colour_mode is not among them: it follows the
// file's name even when the file is refused.
struct Snapshot {
    Puzzle puzzle;
    int32_t row_clue_cells;
    int32_t col_clue_cells;
    float grid_left;
    float grid_top;
};

Snapshot take_snapshot() { return {puzzle, row_clue_cells, col_clue_cells, grid_left, grid_top}; }

void restore(const Snapshot& s) {
    puzzle = s.puzzle;
    row_clue_cells = s.row_clue_cells;
    col_clue_cells = s.col_clue_cells;
    grid_left = s.grid_left;
    grid_top = s.grid_top;
}

bool same_clue(const Clue& a, const Clue& b) {
    return a.length == b.length && a.color == b.color && a.left == b.left && a.right == b.right &&
           a.settled == b.settled;
}

// Compares field by field with the live globals. The sizes come first, because the loops below
// index both puzzles by the snapshot's counts.
bool unchanged(const Snapshot& s) {
    const Puzzle& p = s.puzzle;
    if (puzzle.width != p.width || puzzle.height != p.height || puzzle.cells.size() != p.cells.size() ||
        puzzle.clue_lists.size() != p.clue_lists.size())
        return false;
    for (size_t i = 0; i < p.cells.size(); ++i)
        if (puzzle.cells[i].state != p.cells[i].state || puzzle.cells[i].color != p.cells[i].color) return false;
    for (size_t i = 0; i < p.clue_lists.size(); ++i) {
        const ClueList& now = puzzle.clue_lists[i];
        const ClueList& before = p.clue_lists[i];
        if (now.size() != before.size()) return false;
        // Only a is tested against its end; b cannot run past its own because the two lists were
        // just found equally long.
        for (auto a = now.begin(), b = before.begin(); a != now.end(); ++a, ++b)
            if (!same_clue(*a, *b)) return false;
    }
    return row_clue_cells == s.row_clue_cells && col_clue_cells == s.col_clue_cells && grid_left == s.grid_left &&
           grid_top == s.grid_top;
}

// What the editor, the drawing and the solver rely on when they index the
// puzzle.
void check_sound(uint8_t expected_colour_mode) {
    const int32_t h = puzzle.height;
    const int32_t w = puzzle.width;
    if (h < 1 || w < 1 || h > max_puzzle_side || w > max_puzzle_side) fuzz::fail("size out of range");
    // Widened before multiplying, so that the product is formed in size_t and compares directly
    // with the vector's size.
    if (puzzle.cells.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) fuzz::fail("grid size");
    for (const Cell& c : puzzle.cells)
        if (c.state != Undecided || c.color != 0 || c.preview != 0) fuzz::fail("grid not reset");
    if (puzzle.clue_lists.size() != static_cast<size_t>(h + w)) fuzz::fail("not one clue list per line");
    int32_t widest_row = 0;
    int32_t widest_col = 0;
    // The lists hold the h rows first, then the w columns. With h = 2 and w = 3, lists 0 and 1 are
    // rows of 3 cells and lists 2 to 4 are columns of 2.
    for (int32_t j = 0; j < h + w; ++j) {
        const ClueList& list = puzzle.clue_lists[j];
        const int32_t length = j < h ? w : h;
        const int32_t count = static_cast<int32_t>(list.size());
        if (j < h)
            widest_row = std::max(widest_row, count);
        else
            widest_col = std::max(widest_col, count);
        for (const Clue& clue : list) {
            // A length of 0 is accepted, and the upper bound depends on the direction: a row's
            // clue may be as long as the width, a column's as long as the height.
            if (clue.length < 0 || clue.length > length) fuzz::fail("clue longer than its line");
            if (clue.color < 0 || clue.color >= palette_size) fuzz::fail("colour outside the palette");
            if (expected_colour_mode == 0 && clue.color != 0) fuzz::fail("colour in a black-and-white file");
            // A clue just read may still lie anywhere on its line: on a line of 10 cells it must
            // have left 0, right 9 and not be settled.
            if (clue.left != 0 || clue.right != length - 1 || clue.settled != 0) fuzz::fail("clue range");
        }
    }
    if (row_clue_cells != widest_row || col_clue_cells != widest_col) fuzz::fail("clue-area size");
}

// Any outcome of the search is accepted, solved or not. What must hold is one result cell per
// puzzle cell, each in one of the three known states.
void solve() {
    solve_puzzle(CopyResult::Yes);
    if (result_cells.size() != puzzle.cells.size()) fuzz::fail("result grid size");
    for (const Cell& c : result_cells)
        if (c.state != Undecided && c.state != Filled && c.state != Empty) fuzz::fail("cell state");
}

// Puts the starting puzzle back before reading, so that the second name is not judged against what
// the first one loaded. The solver runs after a refusal too, then on the restored puzzle.
void read_and_solve(const std::string& name, uint8_t expected_colour_mode, const Snapshot& before) {
    restore(before);
    const bool accepted = read_puzzle_file(name);
    // Checked before looking at the answer, since the mode has to match the name for accepted and
    // refused files alike.
    if (colour_mode != expected_colour_mode) fuzz::fail("colour_mode not taken from the name");
    if (accepted)
        check_sound(expected_colour_mode);
    else if (!unchanged(before))
        fuzz::fail("a refused file changed the puzzle");
    solve();
}

}  // namespace

int fuzz_puzzle_file(const uint8_t* data, size_t size) {
    // The puzzle a refused file must leave behind: a generated one, as at
    // start-up.
    static const Snapshot start = [] {
        // Runs once per process, in the scratch folder because the generator writes its puzzle
        // file into the current one. The fixed seed gives each process the same starting puzzle,
        // so an input behaves the same when replayed.
        fuzz::in_scratch_folder([] {
            init_puzzle();
            build_palette();
            generate_puzzle_with_seed(1);
        });
        return take_snapshot();
    }();
    // The same bytes go under both names, as the extension alone decides between black-and-white
    // and colour reading.
    static const std::string black_and_white = fuzz::scratch_folder() + "fuzz.zmb";
    static const std::string colour = fuzz::scratch_folder() + "fuzz.czmb";
    fuzz::write_file(black_and_white, data, size);
    fuzz::write_file(colour, data, size);
    read_and_solve(black_and_white, 0, start);
    read_and_solve(colour, 1, start);
    return 0;
}

#ifdef DUDOVADO_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz_puzzle_file(data, size); }
#endif
