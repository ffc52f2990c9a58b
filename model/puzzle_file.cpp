#include "model/puzzle_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "model/layout.h"
#include "model/puzzle.h"

namespace {

// ---- Writer ----

// Appends the clue line of n cells starting at first, stepping by step.
void append_clue_line(std::string& out, int32_t first, int32_t n, int32_t step) {
    int32_t count = 0;
    bool has_run = false;
    bool previous_filled = false;  // the first cell has no previous cell
    int32_t previous_color = 0;
    int32_t run_color = 0;
    for (int32_t p = 0; p < n; ++p) {
        const Cell& cell = puzzle.cells[first + p * step];
        const bool filled = cell.state == Filled;
        if (colour_mode == 1) {
            if (filled) {
                if (previous_filled && previous_color != cell.color) {
                    out += std::to_string(count) + ' ' + std::to_string(run_color) + ' ';
                    count = 1;
                } else {
                    ++count;
                    has_run = true;
                }
                run_color = cell.color;
            } else if (previous_filled) {
                out += std::to_string(count) + ' ' + std::to_string(run_color) + ' ';
                count = 0;
            }
        } else if (filled) {
            ++count;
            has_run = true;
        } else if (previous_filled) {
            out += std::to_string(count) + ' ';
            count = 0;
        }
        previous_filled = filled;
        previous_color = cell.color;
    }
    if (previous_filled) {
        out += std::to_string(count) + ' ';
        if (colour_mode == 1) out += std::to_string(run_color) + ' ';
    }
    if (!has_run) out += colour_mode == 1 ? "0 15" : "0 ";
}

// ---- Reader ----

// The file as a text-mode stream delivers it: CR LF pairs become LF; a lone
// CR stays and counts as white space.
class TextStream {
public:
    explicit TextStream(const std::string& raw) {
        text_.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
            text_ += raw[i];
        }
    }

    bool failed() const { return failed_; }

    // Next character, or -1 at the end, which like a stream's get() marks
    // the stream failed.
    int get() {
        if (pos_ >= text_.size()) {
            failed_ = true;
            return -1;
        }
        return static_cast<unsigned char>(text_[pos_++]);
    }

    void unget() { --pos_; }

    // Formatted input of a decimal int32: leading white space skipped, an
    // optional sign, at least one digit. A value out of range fails.
    bool read_int(int32_t& value) {
        if (failed_) return false;
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
        bool negative = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            negative = text_[pos_] == '-';
            ++pos_;
        }
        int64_t magnitude = 0;
        bool any_digit = false;
        bool overflow = false;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            any_digit = true;
            if (!overflow) {
                magnitude = magnitude * 10 + (text_[pos_] - '0');
                if (magnitude > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) overflow = true;
            }
            ++pos_;
        }
        const int64_t signed_value = negative ? -magnitude : magnitude;
        if (!any_digit || overflow || signed_value > std::numeric_limits<int32_t>::max() ||
            signed_value < std::numeric_limits<int32_t>::min()) {
            failed_ = true;
            return false;
        }
        value = static_cast<int32_t>(signed_value);
        return true;
    }

    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

private:
    std::string text_;
    size_t pos_ = 0;
    bool failed_ = false;
};

struct ReadResult {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<ClueList> clue_lists;
    int32_t row_clue_cells = 0;
    int32_t col_clue_cells = 0;
};

// Reads the whole file into result; false when the reader takes its failure
// exit, or when the header cannot be used for a grid.
bool parse(TextStream& in, ReadResult& result) {
    if (!in.read_int(result.height) || !in.read_int(result.width)) return false;
    // Checked before any grid of this size exists.
    if (result.height < 1 || result.width < 1 || result.height > max_puzzle_side || result.width > max_puzzle_side)
        return false;
    const int32_t height = result.height;
    in.get();  // the line end after the width

    int32_t j = 0;
    ClueList current;
    for (;;) {
        if (in.failed()) return false;
        int c;
        for (;;) {
            c = in.get();
            if (c == -1 || c == '\n') break;
            if (TextStream::is_space(static_cast<char>(c))) continue;
            break;
        }
        if (c == -1) {
            if (!current.empty()) {
                result.col_clue_cells = std::max(result.col_clue_cells, static_cast<int32_t>(current.size()));
                result.clue_lists.push_back(std::move(current));
            }
            return true;
        }
        if (c == '\n') {
            int32_t& clue_cells = j < height ? result.row_clue_cells : result.col_clue_cells;
            clue_cells = std::max(clue_cells, static_cast<int32_t>(current.size()));
            result.clue_lists.push_back(std::move(current));
            current = ClueList();
            ++j;
            if (j == height) in.get();  // the empty line between the sections
            continue;
        }
        if (c >= '0' && c <= '9') {
            in.unget();
            Clue clue;
            if (!in.read_int(clue.length)) continue;
            if (colour_mode == 1 && !in.read_int(clue.color)) continue;
            clue.left = 0;
            clue.right = (j < height ? result.width : result.height) - 1;
            clue.settled = 0;
            current.push_back(clue);
        }
        // Any other character is ignored.
    }
}

// The solver and the drawing index height + width lists and trust every
// clue to fit its line and name a palette entry.
bool is_sound(ReadResult& result) {
    const size_t lines = static_cast<size_t>(result.height) + static_cast<size_t>(result.width);
    if (result.clue_lists.size() < lines) return false;
    for (size_t i = lines; i < result.clue_lists.size(); ++i)
        if (!result.clue_lists[i].empty()) return false;
    result.clue_lists.resize(lines);
    for (size_t line = 0; line < lines; ++line) {
        const int32_t length = line < static_cast<size_t>(result.height) ? result.width : result.height;
        for (const Clue& clue : result.clue_lists[line]) {
            if (clue.length < 0 || clue.length > length) return false;
            if (clue.color < 0 || clue.color > 15) return false;
        }
    }
    return true;
}

}  // namespace

bool write_puzzle_file(const std::string& name) {
    // Binary, so that the CR LF line ends are written exactly as given.
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    std::string out;
    out += std::to_string(puzzle.height) + "\r\n";
    out += std::to_string(puzzle.width) + "\r\n";
    for (int32_t r = 0; r < puzzle.height; ++r) {
        append_clue_line(out, r * puzzle.width, puzzle.width, 1);
        out += "\r\n";
    }
    out += "\r\n";
    for (int32_t c = 0; c < puzzle.width; ++c) {
        append_clue_line(out, c, puzzle.height, puzzle.width);
        out += "\r\n";
    }
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return true;
}

bool read_puzzle_file(const std::string& name) {
    const size_t n = name.size();
    const bool colour =
        n >= 4 && (name[n - 4] == 'c' || name[n - 4] == 'C') && (name[n - 3] == 'z' || name[n - 3] == 'Z');
    colour_mode = colour ? 1 : 0;

    // Plain stdio: a stream's read error (a folder of that name) would throw.
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) return false;
    std::string raw;
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) raw.append(block, got);
    const bool read_error = std::ferror(file) != 0;
    std::fclose(file);
    if (read_error) return false;

    TextStream in(raw);
    ReadResult result;
    if (!parse(in, result) || !is_sound(result)) return false;

    puzzle.width = result.width;
    puzzle.height = result.height;
    reset_grid();
    puzzle.clue_lists = std::move(result.clue_lists);
    row_clue_cells = result.row_clue_cells;
    col_clue_cells = result.col_clue_cells;
    compute_layout();
    return true;
}
