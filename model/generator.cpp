#include "model/generator.h"

#include <algorithm>
#include <cstdlib>

#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "platform/clock.h"

namespace {
uint32_t random_state = 1;
}  // namespace

void seed_random(uint32_t seed) { random_state = seed; }

int32_t next_random() {
    random_state = random_state * 1103515245u + 12345u;
    return static_cast<int32_t>((random_state / 65536u) % 32768u);
}

int32_t draw_index(int32_t n) {
    const int32_t r = next_random();
    if (r == random_max) return n - 1;
    return static_cast<int32_t>(static_cast<int64_t>(r) * n / random_max);
}

int32_t draw_color() {
    const int32_t r = next_random();
    return 1 + static_cast<int32_t>(static_cast<int64_t>(6) * r / random_max);
}

namespace {

void paint_colour_solution() {
    const int32_t run_color = draw_color();
    current_color = run_color;
    const int32_t width = puzzle.width;
    for (int32_t j = 0; j < puzzle.height; ++j) {
        // Every row gets one run of at least four cells; only b is redrawn.
        const int32_t a = draw_index(width);
        int32_t b = draw_index(width);
        while (std::abs(a - b) < 3) b = draw_index(width);
        for (int32_t c = std::min(a, b); c <= std::max(a, b); ++c) {
            Cell& cell = puzzle.cells[cell_index(j, c)];
            cell.state = Filled;
            cell.color = run_color;
        }
    }
    int32_t scatter_color = draw_color();
    while (scatter_color == run_color) scatter_color = draw_color();
    const int32_t count = width * puzzle.height;
    for (int32_t n = 0; n < count; ++n) {
        Cell& cell = puzzle.cells[draw_index(count)];
        if (cell.state != Filled) {
            cell.state = Filled;
            cell.color = scatter_color;
        }
    }
}

void paint_black_and_white_solution() {
    const int32_t count = puzzle.width * puzzle.height;
    for (int32_t n = 0; n < count; ++n) puzzle.cells[draw_index(count)].state = Filled;
}

}  // namespace

PuzzleFileWriter puzzle_file_writer = write_puzzle_file;

PuzzleFileProblem generate_puzzle_with_seed(uint32_t seed) {
    puzzle.width = generate_width;
    puzzle.height = generate_height;
    reset_grid();
    seed_random(seed);
    if (colour_mode == 1)
        paint_colour_solution();
    else
        paint_black_and_white_solution();
    PuzzleFileProblem problem;
    problem.name = colour_mode == 1 ? "generated.czmb" : "generated.zmb";
    // Reading the file back leaves only the clues: the player starts from an
    // empty grid. Where the file cannot be written or read back, what lies
    // there is not this puzzle (an earlier one, garbage, or nothing, which
    // would leave the painted answer), so its own text is read instead.
    const std::string text = puzzle_file_text();
    if (!puzzle_file_writer(problem.name, problem.why))
        problem.stage = PuzzleFileProblem::Write;
    else if (!read_puzzle_file(problem.name, problem.why))
        problem.stage = PuzzleFileProblem::ReadBack;
    if (problem.stage != PuzzleFileProblem::None) read_puzzle_text(problem.name, text);
    return problem;
}

PuzzleFileProblem generate_puzzle() { return generate_puzzle_with_seed(platform::tick_count()); }
