// Puzzle files: the clues of every row and column as text with CR LF line
// ends. "*.czmb" names hold colour puzzles, everything else black-and-white.
#pragma once

#include <cstdint>
#include <string>

// Files whose height or width exceeds this are rejected before any grid is
// allocated for them.
constexpr int32_t max_puzzle_side = 1000;

// A longer file is refused without reading the rest. The longest file the
// writer makes within max_puzzle_side is a 1000 x 1000 colour checkerboard
// of two-digit colours: 2000 lines of 1000 clues such as "1 10 ",
// 10,004,014 bytes. 16 MiB leaves hand-made files about 60 % more for
// extra white space.
constexpr int64_t max_puzzle_file_bytes = int64_t{16} << 20;

// Both ends take only regular files: a FIFO, a device or a folder of that
// name counts as a file that cannot be opened, and is never waited on.

// Writes the current puzzle's clues in the kind that colour_mode selects.
// The file is replaced, never truncated: the new one is written beside it
// and takes its place only once every byte is on the disk. On any failure
// the old file stays as it was, standard error says which file could not
// be written and why, and the result is false. A link is written through:
// it keeps pointing where it pointed, and the file there is replaced.
bool write_puzzle_file(const std::string& name);
// The same, leaving the telling to the caller: the reason is in why.
bool write_puzzle_file(const std::string& name, std::string& why);
// What write_puzzle_file writes for the current puzzle.
std::string puzzle_file_text();

// Replaces the current puzzle with the file's clues on an empty grid and
// recomputes the layout. colour_mode is set from the name first. A file
// that cannot be opened or is not sound leaves the puzzle untouched and
// returns false.
bool read_puzzle_file(const std::string& name);
// The same, with the reason for false in why.
bool read_puzzle_file(const std::string& name, std::string& why);
// What read_puzzle_file would make of a file of that name holding text,
// with no file at all.
bool read_puzzle_text(const std::string& name, const std::string& text);

// Whether read_puzzle_file can open name at all, for telling a missing
// file from an unsound one.
bool can_open_puzzle_file(const std::string& name);
