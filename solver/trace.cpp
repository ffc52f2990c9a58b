/*
 * Writes the solver's progress as readable text to one shared stream, which write_trace_open has
 * to open first, since output to a closed stream is dropped. Text passes through put_cp1251, while
 * numbers and line ends, being plain ASCII, go to the stream directly. The dump functions are
 * built from these writers and read the current line, the task list or a given state without
 * changing them.
 */
#include "solver/trace.h"

#include <charconv>
#include <cstddef>
#include <fstream>

#include "solver/line_solver.h"

namespace {

// Open from the first solve to the end of the run.
std::ofstream trace_file;

// The Cyrillic messages are kept readable in the source and written in the
// single-byte code page that the trace has always used. Byte by byte, so
// that tracing allocates nothing and works inside the out-of-memory handler.
void put_cp1251(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            trace_file.put(static_cast<char>(c));
            continue;
        }
        // Stays '?' unless a two-byte sequence is decoded. D0 96 gives (0x10 << 6) | 0x16 = 0x416,
        // written below as 0xC0 + 6 = 0xC6. A three-byte character comes out as three question
        // marks, one for each byte.
        uint32_t code = '?';
        if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            ++i;
        }
        if (code >= 0x410 && code <= 0x44F)
            trace_file.put(static_cast<char>(0xC0 + (code - 0x410)));
        else if (code == 0x401)
            trace_file.put(static_cast<char>(0xA8));
        else if (code == 0x451)
            trace_file.put(static_cast<char>(0xB8));
        else
            trace_file.put('?');
    }
}

// "o" in black and white, the colour number in colour mode.
void write_filled(const Cell& cell) {
    if (colour_mode)
        write_trace_number(cell.color);
    else
        write_trace_text("o");
}

// The step is the distance between neighbouring cells: 1 along a row, the puzzle's width down a
// column. With mark_unknown off, a state outside the three known ones leaves a blank, so the
// columns stay aligned.
void write_cell_symbols(const Cell* first, int32_t count, int32_t step, bool mark_unknown) {
    for (int32_t p = 0; p < count; ++p) {
        const Cell& cell = first[static_cast<ptrdiff_t>(p) * step];
        if (cell.state == Undecided)
            write_trace_text(".");
        else if (cell.state == Filled)
            write_filled(cell);
        else if (cell.state == Empty)
            write_trace_text("+");
        else if (mark_unknown)
            write_trace_text("?");
        write_trace_text(" ");
    }
}

void write_clue_list(const ClueList& clues) {
    for (const Clue& clue : clues) write_dump_clue(clue);
}

}  // namespace

void write_trace_open() {
    // Binary mode keeps the explicit CR LF from being translated again on Windows.
    trace_file.open("test_solver.txt", std::ios::out | std::ios::trunc | std::ios::binary);
    write_trace_text("==================================");
    write_trace_line_end();
    write_trace_text("Initial data:");
    write_trace_line_end();
}

void write_trace_text(std::string_view text) { put_cp1251(text); }

void write_trace_number(int64_t number) {
    // The longest int64_t takes 20 characters with its sign, so to_chars can't run out of room; it
    // adds no terminator, hence the write by length.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    trace_file.write(digits, end - digits);
}

void write_trace_line_end() {
    trace_file.write("\r\n", 2);
    // Flushed at each line end, so that finished lines survive if the process dies in the solver.
    trace_file.flush();
}

// A clue of length 3 within 0 to 7, colour 1, not settled, is written as "3(0-7-c1-n) ".
void write_dump_clue(const Clue& clue) {
    write_trace_number(clue.length);
    write_trace_text("(");
    write_trace_number(clue.left);
    write_trace_text("-");
    write_trace_number(clue.right);
    write_trace_text("-c");
    write_trace_number(clue.color);
    write_trace_text("-");
    write_trace_text(clue.settled ? "+" : "n");
    write_trace_text(") ");
}

void write_dump_line() {
    write_trace_text("  ");
    write_cell_symbols(line_cells.data(), line_length, 1, true);
    write_trace_text(": ");
    for (int32_t k = 0; k < clue_count; ++k) write_dump_clue(line_clues[k]);
    write_trace_line_end();
    write_trace_text("  ");
    for (int32_t p = 0; p < line_length; ++p) {
        write_trace_number(p);
        write_trace_text(" ");
    }
    write_trace_line_end();
}

void write_dump_ranges() {
    for (int32_t k = 0; k < clue_count; ++k) {
        const Clue& clue = line_clues[k];
        write_trace_text("  ");
        // Both bounds are inclusive: left 1 and right 3 on a line of five give ". X X X . ".
        for (int32_t p = 0; p < line_length; ++p) write_trace_text(p >= clue.left && p <= clue.right ? "X " : ". ");
        write_trace_text(": ");
        write_dump_clue(clue);
        write_trace_line_end();
    }
}

void write_dump_result(const SolverState& state) {
    const int32_t width = puzzle.width;
    const int32_t height = puzzle.height;
    write_trace_text("Result:");
    write_trace_line_end();
    for (int32_t r = 0; r < height; ++r) {
        write_trace_text("  ");
        write_cell_symbols(state.cells.data() + static_cast<ptrdiff_t>(r) * width, width, 1, false);
        write_trace_text(": ");
        write_clue_list(state.clue_lists[r]);
        write_trace_line_end();
    }
    write_trace_line_end();
    for (int32_t c = 0; c < width; ++c) {
        write_trace_text("  ");
        write_cell_symbols(state.cells.data() + c, height, width, false);
        write_trace_text(": ");
        // Column lists follow all the row lists. With width 10 and height 5, column 2 uses list 7
        // and cells 2, 12, 22, 32 and 42.
        write_clue_list(state.clue_lists[height + c]);
        write_trace_line_end();
    }
    write_trace_line_end();
}

void write_dump_tasks() {
    for (int32_t line : tasks.entries) {
        write_trace_number(line);
        write_trace_text(" ");
    }
    write_trace_line_end();
    write_trace_text("--------------------------------");
    write_trace_line_end();
}
