// The rules of the line solver's rule loop, one file each. Check_bound,
// Press_bound, Anycase and Ocean act on line_clues[current_clue];
// Largest_run acts on the whole line. Rules that decide cells take the line
// index for the crossing lines.
#pragma once

#include <cstdint>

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
