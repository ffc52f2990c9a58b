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
