/*
 * Turns window pixels into points on the puzzle plane and edits the cells of the shared puzzle
 * from them. A press stores its point and, on the grid, its cell; the release spans a rectangle
 * from that stored cell to the cell under the pointer and changes the states inside it. Between
 * the two, moves of a left drag touch only the preview flags. Left and right presses keep separate
 * state, so neither overwrites the other's starting cell.
 */
#include "shell/editing.h"

#include <algorithm>
#include <iterator>

#include "model/layout.h"
#include "model/puzzle.h"
#include "shell/menu.h"

float press_x = 0.0f;
float press_y = 0.0f;
int32_t drag_col = 0;
int32_t drag_row = 0;
uint8_t left_drag = 0;
float right_press_x = 0;
float right_press_y = 0;
int32_t right_drag_col = 0;
int32_t right_drag_row = 0;
uint8_t menu_label_hover = 0;

namespace {

struct Rect {
    int32_t row0, row1, col0, col1;  // inclusive
};

// Orders the corners, so a drag may run in any direction: from row 5, column 2 to row 3, column 7
// gives rows 3 to 5 and columns 2 to 7.
Rect drag_rect(int32_t r0, int32_t c0, int32_t r1, int32_t c1) {
    return {std::min(r0, r1), std::max(r0, r1), std::min(c0, c1), std::max(c0, c1)};
}

bool in_menu_corner(float sx, float sy) { return sx < -13.2f && sy > 10.8f; }

// Goes over the whole board because the previously marked rectangle is not remembered.
void clear_preview() {
    for (Cell& cell : puzzle.cells) {
        cell.preview = 0;
    }
}

// Compares states only, so filled cells of different colours count as alike.
bool all_in_state(const Rect& rect, int32_t state) {
    for (int32_t r = rect.row0; r <= rect.row1; ++r) {
        for (int32_t c = rect.col0; c <= rect.col1; ++c) {
            if (puzzle.cells[cell_index(r, c)].state != state) {
                return false;
            }
        }
    }
    return true;
}

// Position 0 is the clue next to the gap, which shows the line's last clue.
void pick_clue_color(const ClueList& clues, int32_t position) {
    // A position past the line's last stored clue leaves the current colour as it is.
    if (static_cast<int32_t>(clues.size()) > position) {
        current_color = std::next(clues.rbegin(), position)->color;
    }
}

}  // namespace

void puzzle_left_down(int32_t x, int32_t y) {
    ScenePoint p = window_to_scene(x, y, puzzle_depth);
    // Stored even off the grid: later moves and releases test this point, which keeps them from
    // using a starting cell left by an earlier press.
    press_x = p.x;
    press_y = p.y;
    float grid_right = grid_left + puzzle.width * cell_size;
    float grid_bottom = grid_top - puzzle.height * cell_size;
    if (on_grid(press_x, press_y)) {
        GridCell cell = cell_at(press_x, press_y);
        drag_row = cell.row;
        drag_col = cell.col;
        left_drag = 1;
    } else if (board_left < press_x && press_x < grid_left - clue_gap && grid_bottom < press_y && press_y < grid_top) {
        int32_t r = static_cast<int32_t>((grid_top - press_y) / cell_size);
        // The quotient is negative here and the cast cuts towards zero: 2.5 cells left of the gap
        // gives -2, so k is 2, the third clue from the end.
        int32_t k = -static_cast<int32_t>((press_x - grid_left + clue_gap) / cell_size);
        pick_clue_color(puzzle.clue_lists[r], k);
    } else if (grid_left < press_x && press_x < grid_right && grid_top + clue_gap < press_y && press_y < board_top) {
        int32_t c = static_cast<int32_t>((press_x - grid_left) / cell_size);
        int32_t j = -static_cast<int32_t>((grid_top + clue_gap - press_y) / cell_size);
        // Column lists follow the row lists, hence the offset by height.
        pick_clue_color(puzzle.clue_lists[puzzle.height + c], j);
    }
    if (in_menu_corner(press_x, press_y)) {
        game_mode = 0;
    }
}

void puzzle_mouse_move(int32_t x, int32_t y) {
    ScenePoint p = window_to_scene(x, y, puzzle_depth);
    menu_label_hover = in_menu_corner(p.x, p.y) ? 1 : 0;
    // Off the grid the last preview stays, so it freezes until the pointer
    // comes back.
    if (left_drag && on_grid(press_x, press_y) && on_grid(p.x, p.y)) {
        GridCell end = cell_at(p.x, p.y);
        Rect rect = drag_rect(drag_row, drag_col, end.row, end.col);
        // Without this, cells would stay marked when the rectangle shrinks.
        clear_preview();
        for (int32_t r = rect.row0; r <= rect.row1; ++r) {
            for (int32_t c = rect.col0; c <= rect.col1; ++c) {
                puzzle.cells[cell_index(r, c)].preview = 1;
            }
        }
    }
}

// A release is judged by where the last press of its button lay.
void puzzle_left_up(int32_t x, int32_t y) {
    // Cleared before the grid tests, so a release off the grid ends the drag too.
    left_drag = 0;
    ScenePoint p = window_to_scene(x, y, puzzle_depth);
    if (on_grid(press_x, press_y) && on_grid(p.x, p.y)) {
        GridCell end = cell_at(p.x, p.y);
        Rect rect = drag_rect(drag_row, drag_col, end.row, end.col);
        // A rectangle that is already all painted, in any colours, is
        // undone; otherwise it is painted over whole.
        bool undo = all_in_state(rect, Filled);
        for (int32_t r = rect.row0; r <= rect.row1; ++r) {
            for (int32_t c = rect.col0; c <= rect.col1; ++c) {
                Cell& cell = puzzle.cells[cell_index(r, c)];
                if (undo) {
                    cell.state = Undecided;
                } else {
                    cell.state = Filled;
                    cell.color = current_color;
                }
            }
        }
    }
    clear_preview();
}

void puzzle_right_down(int32_t x, int32_t y) {
    ScenePoint p = window_to_scene(x, y, puzzle_depth);
    right_press_x = p.x;
    right_press_y = p.y;
    if (on_grid(right_press_x, right_press_y)) {
        GridCell cell = cell_at(right_press_x, right_press_y);
        right_drag_row = cell.row;
        right_drag_col = cell.col;
    }
}

void puzzle_right_up(int32_t x, int32_t y) {
    ScenePoint p = window_to_scene(x, y, puzzle_depth);
    if (on_grid(right_press_x, right_press_y) && on_grid(p.x, p.y)) {
        GridCell end = cell_at(p.x, p.y);
        Rect rect = drag_rect(right_drag_row, right_drag_col, end.row, end.col);
        // A mixed rectangle becomes Empty throughout, filled cells included; only one already all
        // Empty goes back to Undecided.
        int32_t state = all_in_state(rect, Empty) ? Undecided : Empty;
        for (int32_t r = rect.row0; r <= rect.row1; ++r) {
            for (int32_t c = rect.col0; c <= rect.col1; ++c) {
                puzzle.cells[cell_index(r, c)].state = state;
            }
        }
    }
    clear_preview();
}
