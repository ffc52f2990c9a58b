// dudovado-solve FILE: runs the Solve command's solve on a puzzle file and
// prints the grid it leaves, for authors who want to know whether the
// game's solver completes their puzzle.
#include <iostream>
#include <string>
#include <vector>

#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "platform/command_line.h"
#include "solver/clue_check.h"
#include "solver/search.h"

namespace {

constexpr const char* usage = "usage: dudovado-solve FILE | --help | --version";

void print_help() {
    std::cout << usage << "\n\n"
              << "Reads FILE with the game's own reader (a name ending in czmb is a colour\n"
                 "puzzle), runs exactly the solve of the game's Solve command and prints\n"
                 "the grid it leaves, one line per row: '.' undecided, 'o' painted (the\n"
                 "colour number in a colour puzzle), '+' crossed out. The last line is\n"
                 "  solved          every cell is decided and the grid meets every clue\n"
                 "  contradiction   every cell is decided but the grid breaks a clue\n"
                 "  not solved      the solver left cells undecided\n"
                 "\n"
                 "Exit status:\n"
                 "  0  solved\n"
                 "  1  not solved\n"
                 "  2  FILE cannot be opened (a folder, FIFO or device counts as missing),\n"
                 "     is longer than "
              << max_puzzle_file_bytes
              << " bytes or is not a puzzle file the game accepts;\n"
                 "     or a wrong call\n"
                 "  3  contradiction\n";
}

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
    // Names of any script, on every system.
    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    if (args.size() == 1 && args[0] == "--help") {
        print_help();
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "dudovado-solve " DUDOVADO_VERSION "\n";
        return 0;
    }
    // Any other option is a wrong call; a file whose name starts with '-'
    // is given as ./-name.
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
        platform::print_error_line(usage);
        return 2;
    }
    const std::string& name = args[0];
    init_puzzle();
    build_palette();
    if (!can_open_puzzle_file(name)) {
        platform::print_error_line("dudovado-solve: cannot open " + name);
        return 2;
    }
    if (!read_puzzle_file(name)) {
        platform::print_error_line("dudovado-solve: " + name + " is not a puzzle file the game accepts");
        return 2;
    }

    // The Solve command's sequence.
    const SearchResult result = solve_puzzle(CopyResult::No);

    print_grid();
    if (result != Solved) {
        std::cout << "not solved\n";
        return 1;
    }
    // The game's solver can fill every cell of a puzzle whose clues no grid
    // meets; an author must not take that for a solution.
    if (!grid_satisfies_clues(result_cells, puzzle.width, puzzle.height, puzzle.clue_lists, colour_mode == 1)) {
        std::cout << "contradiction\n";
        return 3;
    }
    std::cout << "solved\n";
    return 0;
}
