#include "model/puzzle_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <locale>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "model/layout.h"
#include "model/puzzle.h"
#include "platform/files.h"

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

}  // namespace

std::string puzzle_file_text() {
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
    return out;
}

namespace {

// The player learns why no new puzzle came; the file of that name, if
// any, is as it was.
bool refuse(const std::string& name, const char* why) {
    std::fprintf(stderr, "dudovado: cannot write the puzzle file %s: %s\n", name.c_str(), why);
    return false;
}

// ---- Reader ----

// The file as a text-mode stream delivers it, read in blocks so that memory
// does not grow with the file: CR LF pairs become LF; a lone CR stays and
// counts as white space. A read error, or a byte past
// max_puzzle_file_bytes, ends the stream and marks the file refused.
class TextFileBuffer : public std::streambuf {
public:
    explicit TextFileBuffer(int fd) : fd_(fd) {}

    bool refused() const { return refused_; }

protected:
    int_type underflow() override {
        while (gptr() == egptr()) {
            // A CR at the end of a block waits for the next one, which may
            // begin with its LF.
            size_t size = 0;
            if (held_cr_) block_[size++] = '\r';
            held_cr_ = false;
            const ssize_t got = read_block(block_ + size, sizeof block_ - size);
            if (got < 0) return traits_type::eof();
            size += static_cast<size_t>(got);
            if (size == 0) return traits_type::eof();
            if (got > 0 && block_[size - 1] == '\r') {
                held_cr_ = true;
                --size;
            }
            size_t kept = 0;
            for (size_t i = 0; i < size; ++i)
                if (block_[i] != '\r' || i + 1 == size || block_[i + 1] != '\n') block_[kept++] = block_[i];
            setg(block_, block_, block_ + kept);
        }
        return traits_type::to_int_type(*gptr());
    }

private:
    // Bytes read, 0 at the end of the file, -1 once refused.
    ssize_t read_block(char* into, size_t room) {
        if (at_end_) return refused_ ? -1 : 0;
        ssize_t got;
        do {
            got = ::read(fd_, into, room);
        } while (got < 0 && errno == EINTR);
        if (got <= 0 || got > max_puzzle_file_bytes - bytes_read_) {
            at_end_ = true;
            refused_ = got != 0;
            return refused_ ? -1 : 0;
        }
        bytes_read_ += got;
        return got;
    }

    int fd_;
    char block_[8192];
    int64_t bytes_read_ = 0;
    bool held_cr_ = false;
    bool at_end_ = false;
    bool refused_ = false;
};

struct ReadResult {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<ClueList> clue_lists;
    int32_t row_clue_cells = 0;
    int32_t col_clue_cells = 0;
};

// The solver and the drawing trust every clue to fit its line and to name
// a palette entry.
bool clue_fits(const Clue& clue, int32_t line_length) {
    return clue.length >= 0 && clue.length <= line_length && clue.color >= 0 && clue.color < palette_size;
}

// Reads the file into result. False as soon as the file is known to be
// unsound: the reader's failure exit, a header that cannot be used for a
// grid, a clue that does not fit its line, a clue after the last list, or
// fewer lists than lines. White space and lines without clues after the
// last list are read and dropped.
bool parse(std::istream& in, ReadResult& result) {
    // Numbers in the C locale's form, whatever locale the process chose.
    in.imbue(std::locale::classic());
    if (!(in >> result.height >> result.width)) return false;
    // Checked before any grid of this size exists.
    if (result.height < 1 || result.width < 1 || result.height > max_puzzle_side || result.width > max_puzzle_side)
        return false;
    const int32_t height = result.height;
    const int32_t lines = result.height + result.width;
    in.get();  // the line end after the width

    int32_t j = 0;
    ClueList current;
    for (;;) {
        if (in.fail()) return false;
        const int c = in.get();
        if (c == std::istream::traits_type::eof()) {
            if (!current.empty()) {
                result.col_clue_cells = std::max(result.col_clue_cells, static_cast<int32_t>(current.size()));
                result.clue_lists.push_back(std::move(current));
            }
            return static_cast<int32_t>(result.clue_lists.size()) == lines;
        }
        if (c == '\n') {
            // Lines after the last list are empty; keeping them would let
            // memory grow with the file.
            if (j < lines) {
                int32_t& clue_cells = j < height ? result.row_clue_cells : result.col_clue_cells;
                clue_cells = std::max(clue_cells, static_cast<int32_t>(current.size()));
                result.clue_lists.push_back(std::move(current));
                current = ClueList();
                ++j;
                if (j == height) in.get();  // the empty line between the sections
            }
            continue;
        }
        // White space and any character but a digit are ignored.
        if (c < '0' || c > '9') continue;
        if (j == lines) return false;
        in.unget();
        Clue clue;
        if (!(in >> clue.length)) return false;
        if (colour_mode == 1 && !(in >> clue.color)) return false;
        const int32_t line_length = j < height ? result.width : result.height;
        if (!clue_fits(clue, line_length)) return false;
        clue.left = 0;
        clue.right = line_length - 1;
        clue.settled = 0;
        current.push_back(clue);
    }
}

// The reader tells the kind by the name alone, before it opens anything.
void set_kind_from_name(const std::string& name) {
    const size_t n = name.size();
    const bool colour =
        n >= 4 && (name[n - 4] == 'c' || name[n - 4] == 'C') && (name[n - 3] == 'z' || name[n - 3] == 'Z');
    colour_mode = colour ? 1 : 0;
}

void take_result(ReadResult& result) {
    puzzle.width = result.width;
    puzzle.height = result.height;
    reset_grid();
    puzzle.clue_lists = std::move(result.clue_lists);
    row_clue_cells = result.row_clue_cells;
    col_clue_cells = result.col_clue_cells;
    compute_layout();
}

}  // namespace

bool write_puzzle_file(const std::string& name, std::string& why) {
    return platform::replace_file(name, puzzle_file_text(), why);
}

bool write_puzzle_file(const std::string& name) {
    std::string why;
    if (!write_puzzle_file(name, why)) return refuse(name, why.c_str());
    return true;
}

bool can_open_puzzle_file(const std::string& name) {
    const int fd = platform::open_regular_file(name.c_str());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool read_puzzle_file(const std::string& name, std::string& why) {
    set_kind_from_name(name);
    // A file that opens but is not a regular one leaves errno as it was.
    errno = 0;
    const int fd = platform::open_regular_file(name.c_str());
    if (fd < 0) {
        why = errno != 0 ? std::strerror(errno) : "not a regular file";
        return false;
    }
    TextFileBuffer file(fd);
    std::istream in(&file);
    ReadResult result;
    const bool sound = parse(in, result);
    ::close(fd);
    if (file.refused() || !sound) {
        why = file.refused() ? "it could not be read to its end" : "it holds no puzzle";
        return false;
    }
    take_result(result);
    return true;
}

bool read_puzzle_file(const std::string& name) {
    std::string why;
    return read_puzzle_file(name, why);
}

bool read_puzzle_text(const std::string& name, const std::string& text) {
    set_kind_from_name(name);
    // What a text-mode stream makes of the file: CR LF pairs become LF.
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lines += text[i];
    std::istringstream in(lines);
    ReadResult result;
    if (!parse(in, result)) return false;
    take_result(result);
    return true;
}
