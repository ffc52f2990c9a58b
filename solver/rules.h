// The rules of the line solver's rule loop, one file each. Check_bound,
// Press_bound, Anycase and Ocean act on line_clues[current_clue];
// Largest_run acts on the whole line. Rules that decide cells take the line
// index for the crossing lines.
#pragma once

#include <bit>
#include <cstdint>

#include "solver/line_solver.h"

void Check_bound();
void Press_bound();
void Anycase(int32_t line);
void Largest_run(int32_t line);
void Ocean(int32_t line);

// The current line's cells as masks, bit p for position p, on lines of at
// most 64 cells. Check_bound and Press_bound change no cell, so the rule
// loop builds them once a pass for both; the rules called alone build
// their own.
struct LineBits {
    uint64_t filled = 0;
    uint64_t empty = 0;
    bool has_color = false;
    int32_t color = 0;
    uint64_t same_color = 0;  // cells of colour color, whatever their state
};
// False for longer lines, whose rules scan the cells one by one.
bool fill_line_bits(LineBits& bits);
uint64_t same_color_bits(LineBits& bits, int32_t color);
// Check_bound and Press_bound on the masks; null for longer lines.
void check_bound_with(LineBits* bits);
void press_bound_with(LineBits* bits);
// Anycase and Ocean skipping the cells that were decided when the masks
// were made; null: look at every cell.
void anycase_with(int32_t line, const LineBits* bits);
void ocean_with(int32_t line, const LineBits* bits);

// mark_cell for every position from .. to, all on the line, in order. Cells
// decided when bits were made are passed over without a look, since no
// cell becomes undecided again.
inline void mark_span(int32_t line, int32_t from, int32_t to, CellState s, const LineBits* bits) {
    if (from > to) return;
    if (!bits) {
        for (int32_t p = from; p <= to; ++p) mark_cell(line, p, s);
        return;
    }
    const uint64_t span = (~uint64_t{0} >> (63 - to)) & (~uint64_t{0} << from);
    for (uint64_t open = span & ~(bits->filled | bits->empty); open != 0; open &= open - 1)
        mark_cell(line, std::countr_zero(open), s);
}
