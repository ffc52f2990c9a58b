// Shared set-up of the shell tests: the process-wide state back at its
// start values, and small puzzles built straight from clue lists.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/layout.h"
#include "model/puzzle.h"
#include "shell/editing.h"
#include "shell/menu.h"

inline void reset_shell_state() {
    init_puzzle();
    buttons.clear();
    build_buttons();
    build_palette();
    game_mode = 1;
    menu_page = 9;
    hover_command = no_button;
    puzzle_ready = 1;
    colour_mode = 0;
    current_color = 0;
    press_x = press_y = 0;
    drag_col = drag_row = 0;
    left_drag = 0;
    right_press_x = right_press_y = 0;
    right_drag_col = right_drag_row = 0;
    menu_label_hover = 0;
}

using ClueRuns = std::vector<std::pair<int32_t, int32_t>>;  // length, colour

inline ClueList make_clues(const ClueRuns& runs) {
    ClueList clues;
    for (auto [length, color] : runs) {
        Clue clue;
        clue.length = length;
        clue.color = color;
        clues.push_back(clue);
    }
    return clues;
}

// A puzzle of the given clue lists (rows first, then columns) on an empty
// grid, laid out as the reader would lay it out.
inline void set_puzzle(int32_t width, int32_t height, const std::vector<ClueRuns>& lines) {
    puzzle.width = width;
    puzzle.height = height;
    reset_grid();
    puzzle.clue_lists.clear();
    row_clue_cells = 0;
    col_clue_cells = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        puzzle.clue_lists.push_back(make_clues(lines[i]));
        int32_t count = static_cast<int32_t>(lines[i].size());
        int32_t& cells = static_cast<int32_t>(i) < height ? row_clue_cells : col_clue_cells;
        cells = std::max(cells, count);
    }
    compute_layout();
}

// The 10 x 10 colour example: rows hold at most 3 clues, columns at most 4,
// so grid cell (r, c) covers window x 318 + 24c .. 341 + 24c and
// y 230 + 24r .. 253 + 24r.
//   row 0: colours 1 2 3        column 0: colours 5 6 7 8
//   row 1: colour 4             column 1: colour 9
//   row 2: zero-length, 15      column 2: zero-length, 15
inline void set_example_puzzle() {
    std::vector<ClueRuns> lines(20, ClueRuns{{1, 1}});
    lines[0] = {{1, 1}, {1, 2}, {1, 3}};
    lines[1] = {{1, 4}};
    lines[2] = {{0, 15}};
    lines[10] = {{1, 5}, {1, 6}, {1, 7}, {1, 8}};
    lines[11] = {{1, 9}};
    lines[12] = {{0, 15}};
    colour_mode = 1;
    set_puzzle(10, 10, lines);
}

// Window pixel in the middle of grid cell (r, c) of the example.
inline int32_t example_x(int32_t c) { return 330 + 24 * c; }
inline int32_t example_y(int32_t r) { return 242 + 24 * r; }

inline bool same_cells(const std::vector<Cell>& a, const std::vector<Cell>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].state != b[i].state || a[i].color != b[i].color || a[i].preview != b[i].preview) {
            return false;
        }
    }
    return true;
}
