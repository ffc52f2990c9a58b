// Random 10 x 10 puzzles, painted, written to a puzzle file and read back.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t random_max = 32767;

// The project's own source of values 0 .. 32767, the sample generator of
// the C standard, so that a seed gives the same puzzle on every platform.
void seed_random(uint32_t seed);
int32_t next_random();

// floor(r * n / 32767) of one draw, n - 1 when r is 32767.
int32_t draw_index(int32_t n);
// 1 + floor(6 * r / 32767) of one draw: 1 .. 6, and 7 when r is 32767.
int32_t draw_color();

// Where the puzzle file of a generation failed, for the player to be told.
// The new puzzle is the current one all the same.
struct PuzzleFileProblem {
    enum Stage { None, Write, ReadBack };
    Stage stage = None;
    std::string name;
    std::string why;  // the system's reason
};

// Seeded with the tick count.
PuzzleFileProblem generate_puzzle();
// Seeded with the given value; generate_puzzle with a fixed seed.
PuzzleFileProblem generate_puzzle_with_seed(uint32_t seed);

// How the generator writes its file: write_puzzle_file, unless a test has
// put one in its place that fails as a full disk or a lost file would.
using PuzzleFileWriter = bool (*)(const std::string& name, std::string& why);
extern PuzzleFileWriter puzzle_file_writer;
