// Puzzle files: the clues of every row and column as text with CR LF line
// ends. "*.czmb" names hold colour puzzles, everything else black-and-white.
#pragma once

#include <cstdint>
#include <string>

// Files whose height or width exceeds this are rejected before any grid is
// allocated for them.
constexpr int32_t max_puzzle_side = 1000;

// Writes the current puzzle's clues in the kind that colour_mode selects.
bool write_puzzle_file(const std::string& name);

// Replaces the current puzzle with the file's clues on an empty grid and
// recomputes the layout. colour_mode is set from the name first. A file
// that cannot be opened or is not sound leaves the puzzle untouched and
// returns false.
bool read_puzzle_file(const std::string& name);
