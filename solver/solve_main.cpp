// dudovado-solve FILE: runs the Solve command's solve on a puzzle file and
// prints the grid it leaves, for authors who want to know whether the
// game's solver completes their puzzle.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "solver/search.h"
#include "solver/solver_state.h"

namespace {

void print_grid() {
    const int32_t width = puzzle.width;
    for (int32_t r = 0; r < puzzle.height; ++r) {
        std::string row;
        for (int32_t c = 0; c < width; ++c) {
            const Cell& cell = result_cells[static_cast<size_t>(cell_index(r, c))];
            if (c > 0) row += ' ';
            if (cell.state == Filled)
                row += colour_mode ? std::to_string(cell.color) : "o";
            else if (cell.state == Empty)
                row += '+';
            else
                row += '.';
        }
        std::cout << row << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: dudovado-solve FILE\n";
        return 2;
    }
    const std::string name = argv[1];
    init_puzzle();
    build_palette();
    if (!std::ifstream(name)) {
        std::cerr << "dudovado-solve: cannot open " << name << '\n';
        return 2;
    }
    if (!read_puzzle_file(name)) {
        std::cerr << "dudovado-solve: " << name << " is not a puzzle file the game accepts\n";
        return 2;
    }
    prepare_solver(solver_state);
    const SearchResult result = search(solver_state, 0);
    print_grid();
    std::cout << (result == Solved ? "solved" : "not solved") << '\n';
    return result == Solved ? 0 : 1;
}
