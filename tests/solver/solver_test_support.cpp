/*
 * Builds the solver's input from short texts and reads its output back as text. The setters write
 * straight into the solver's global variables, so state they don't name carries over from earlier
 * calls. Trace reading goes from raw bytes through from_cp1251 to split_lines, and TraceTail keeps
 * an offset between calls to return just the new part.
 */
#include "tests/solver/solver_test_support.h"

#include <fstream>
#include <iterator>

#include "solver/line_solver.h"
#include "solver/solver_state.h"

std::vector<Cell> cells_from(std::string_view text) {
    std::vector<Cell> cells;
    // A character outside the key keeps the default cell, as "." does.
    for (char c : text) {
        Cell cell;
        if (c == 'o') {
            cell.state = Filled;
        } else if (c == '+') {
            cell.state = Empty;
        } else if (c >= '1' && c <= '9') {
            cell.state = Filled;
            cell.color = c - '0';
        }
        cells.push_back(cell);
    }
    return cells;
}

std::string cells_text(const Cell* first, int32_t count) {
    std::string text;
    for (int32_t p = 0; p < count; ++p) {
        const Cell& cell = first[p];
        // A state that is neither Filled nor Empty prints as ".", so a stray value looks undecided
        // here.
        if (cell.state == Filled)
            text += cell.color == 0 ? 'o' : static_cast<char>('0' + cell.color);
        else if (cell.state == Empty)
            text += '+';
        else
            text += '.';
    }
    return text;
}

void set_line(std::string_view cells, const std::vector<Clue>& clues, bool colour) {
    colour_mode = colour ? 1 : 0;
    puzzle.height = 1;
    puzzle.width = static_cast<int32_t>(cells.size());
    // Exactly as long as the line, so that library assertions catch any
    // position off the line.
    line_cells = cells_from(cells);
    line_length = puzzle.width;
    line_clues = clues;
    clue_count = static_cast<int32_t>(clues.size());
    current_clue = 0;
    changed = 0;
    tasks = TaskList{};
}

std::string line_text() { return cells_text(line_cells.data(), line_length); }

Clue clue(int32_t length, int32_t left, int32_t right, int32_t color, uint8_t settled) {
    Clue c;
    c.length = length;
    c.color = color;
    c.left = left;
    c.right = right;
    c.settled = settled;
    return c;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string file_bytes(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string from_cp1251(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
            continue;
        }
        uint32_t code = '?';
        // Bytes from 0xC0 up are letters in Unicode order: 0xCA gives 0x41A, written as 0xD0 0x9A.
        // The two letters below lie outside that run.
        if (c >= 0xC0) code = 0x410 + (c - 0xC0);
        if (c == 0xA8) code = 0x401;
        if (c == 0xB8) code = 0x451;
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // Text that ends in CR LF gives no extra empty line, but two CR LF in a row do give
            // one.
            if (start < text.size()) lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

std::vector<std::string> TraceTail::take() {
    const std::string bytes = file_bytes("test_solver.txt");
    // The offset counts raw file bytes, so the cut comes before the conversion, which turns one
    // Cyrillic byte into two.
    const std::string fresh = offset_ < bytes.size() ? bytes.substr(offset_) : std::string();
    offset_ = bytes.size();
    return split_lines(from_cp1251(fresh));
}

void set_puzzle(const std::vector<std::vector<int32_t>>& rows, const std::vector<std::vector<int32_t>>& cols) {
    colour_mode = 0;
    puzzle.height = static_cast<int32_t>(rows.size());
    puzzle.width = static_cast<int32_t>(cols.size());
    reset_grid();
    puzzle.clue_lists.clear();
    // Rows come first, then columns: two rows and five columns give lists 0 to 6. A clue starts
    // with its whole line as range, so there row clues end at 4 and column clues at 1.
    for (size_t line = 0; line < rows.size() + cols.size(); ++line) {
        const bool is_row = line < rows.size();
        const std::vector<int32_t>& lengths = is_row ? rows[line] : cols[line - rows.size()];
        ClueList list;
        for (int32_t length : lengths) list.push_back(clue(length, 0, (is_row ? puzzle.width : puzzle.height) - 1));
        puzzle.clue_lists.push_back(list);
    }
}
