// Helpers shared by the solver tests: lines written as text, and the trace
// file read back as UTF-8 lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/puzzle.h"

// "." undecided, "o" filled in colour 0, "+" empty, "1".."9" filled in
// that colour.
std::vector<Cell> cells_from(std::string_view text);
std::string cells_text(const Cell* first, int32_t count);

// Makes the line solver's current line row 0 of a one-row puzzle, so that
// position p crosses line 1 + p, with an empty task list.
void set_line(std::string_view cells, const std::vector<Clue>& clues, bool colour = false);
std::string line_text();

// Clue with its working fields.
Clue clue(int32_t length, int32_t left, int32_t right, int32_t color = 0, uint8_t settled = 0);

// Reads the whole file as bytes.
std::string file_bytes(const std::string& name);
// Windows-1251 to UTF-8, so that expectations stay readable.
std::string from_cp1251(std::string_view text);
// CR LF separated lines of UTF-8 text; a last line without CR LF is kept.
std::vector<std::string> split_lines(const std::string& text);

// The trace lines written since the last call (or since the start).
class TraceTail {
public:
    std::vector<std::string> take();

private:
    size_t offset_ = 0;
};

// A puzzle of the given rows and columns of clue lengths (black and white),
// installed as the current puzzle with an all-undecided grid.
void set_puzzle(const std::vector<std::vector<int32_t>>& rows, const std::vector<std::vector<int32_t>>& cols);
