// The test mode's sequence with the solver trace compiled in, built for
// both systems from this one file: generate a puzzle, read test.zmb, solve
// it once. The Linux build runs both and compares their test_solver.txt.
#include "model/generator.h"
#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "solver/search.h"

int main() {
    init_puzzle();
    build_palette();
    generate_puzzle();
    if (!read_puzzle_file("test.zmb")) return 2;
    solve_puzzle(CopyResult::No);
    return 0;
}
