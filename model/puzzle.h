// The one current puzzle: its grid, its clue lists, the palette and the
// flags that the menus, the editor, the renderer, the reader and the solver
// share. Everything is process-wide; the game has exactly one of each.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

// Stored as a plain 32-bit value in Cell::state, so that a cell can hold
// any number (the solver trace prints "?" for values outside these three).
enum CellState : int32_t {
    Undecided = 0,
    Filled = 1,
    Empty = 2,
};

struct Cell {
    int32_t state = Undecided;
    int32_t color = 0;
    int32_t preview = 0;  // 1 while inside the left-drag rectangle
};

struct Clue {
    int32_t length = 0;
    int32_t color = 0;
    // Solver working fields: the run lies within left .. right; settled
    // once its place is fixed.
    int32_t left = 0;
    int32_t right = 0;
    uint8_t settled = 0;
};

// Walked from its last clue backwards by the drawing and the colour pick.
using ClueList = std::list<Clue>;

struct Puzzle {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Cell> cells;           // width * height, row-major
    std::vector<ClueList> clue_lists;  // rows 0 .. height-1, then columns
};

// Colours as 0x00BBGGRR: red in the lowest byte.
using Palette = std::vector<uint32_t>;

// Entries of palette; every colour number in a puzzle is below it.
constexpr int32_t palette_size = 16;

inline uint8_t palette_red(uint32_t value) { return value & 0xFF; }
inline uint8_t palette_green(uint32_t value) { return (value >> 8) & 0xFF; }
inline uint8_t palette_blue(uint32_t value) { return (value >> 16) & 0xFF; }

extern Puzzle puzzle;
extern Palette palette;
extern uint8_t colour_mode;    // 1: colour puzzles, 0: black-and-white
extern uint8_t puzzle_ready;   // Back and Solve may act
extern int32_t current_color;  // colour the player paints with

constexpr int32_t generate_width = 10;
constexpr int32_t generate_height = 10;

// Index of the cell in row r, column c.
inline int32_t cell_index(int32_t r, int32_t c) { return c + r * puzzle.width; }

void init_puzzle();
void build_palette();
// Recreates the grid at width * height undecided cells of colour 0.
void reset_grid();
