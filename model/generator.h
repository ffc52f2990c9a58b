// Random 10 x 10 puzzles, painted, written to a puzzle file and read back.
#pragma once

#include <cstdint>

constexpr int32_t random_max = 32767;

// The project's own source of values 0 .. 32767, the sample generator of
// the C standard, so that a seed gives the same puzzle on every platform.
void seed_random(uint32_t seed);
int32_t next_random();

// floor(r * n / 32767) of one draw, n - 1 when r is 32767.
int32_t draw_index(int32_t n);
// 1 + floor(6 * r / 32767) of one draw: 1 .. 6, and 7 when r is 32767.
int32_t draw_color();

// Seeded with the tick count.
void generate_puzzle();
// Seeded with the given value; generate_puzzle with a fixed seed.
void generate_puzzle_with_seed(uint32_t seed);
