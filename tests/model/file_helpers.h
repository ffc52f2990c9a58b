// Small helpers shared by the model tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/puzzle.h"

inline std::string read_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct ClueRun {
    int32_t length;
    int32_t color;
    bool operator==(const ClueRun&) const = default;
};

// Runs of a line as the player reads them, worked out independently of
// the writer: a run ends at a cell that is not filled or changes colour
// (in colour mode).
inline std::vector<ClueRun> runs_of(const std::vector<Cell>& cells, int32_t first, int32_t n, int32_t step,
                                    bool colour) {
    std::vector<ClueRun> runs;
    for (int32_t p = 0; p < n; ++p) {
        const Cell& c = cells[first + p * step];
        if (c.state != Filled) continue;
        const bool continues = p > 0 && cells[first + (p - 1) * step].state == Filled &&
                               (!colour || cells[first + (p - 1) * step].color == c.color);
        if (continues)
            ++runs.back().length;
        else
            runs.push_back({1, colour ? c.color : 0});
    }
    if (runs.empty()) runs.push_back({0, colour ? 15 : 0});
    return runs;
}

inline std::vector<ClueRun> runs_of(const ClueList& list) {
    std::vector<ClueRun> runs;
    for (const Clue& c : list) runs.push_back({c.length, c.color});
    return runs;
}
