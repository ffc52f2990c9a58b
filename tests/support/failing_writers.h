// Puzzle file writers that fail on purpose, put in the generator's place
// for as long as a WriterInPlace lives: one refused as an unwritable
// folder refuses, and ones that report success where nothing, or not the
// puzzle, reached the disk.
#pragma once

#include <fstream>
#include <string>

#include "model/generator.h"

namespace failing_writers {

inline bool refused(const std::string&, std::string& why) {
    why = "Permission denied";
    return false;
}

inline bool lost(const std::string&, std::string&) { return true; }

inline bool garbled(const std::string& name, std::string&) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << "10\r\n10\r\nx";
    return true;
}

}  // namespace failing_writers

class WriterInPlace {
public:
    explicit WriterInPlace(PuzzleFileWriter writer) : saved_(puzzle_file_writer) { puzzle_file_writer = writer; }
    ~WriterInPlace() { puzzle_file_writer = saved_; }
    WriterInPlace(const WriterInPlace&) = delete;
    WriterInPlace& operator=(const WriterInPlace&) = delete;

private:
    PuzzleFileWriter saved_;
};
