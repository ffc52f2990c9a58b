// The board of the current puzzle: clue-area and grid lines, clue tiles,
// cells, the current-colour swatch and the "Menu" label. Drawn relative to
// the camera offset (0, 0, puzzle_depth) that draw_scene leaves in place.
#pragma once

#include <cstdint>

#include "model/puzzle.h"

// Where an element of the board lies in the scene, for its drawing and for
// the check of which part of the frame changed alike: x to the right, y
// up, depth the distance in front of the camera, front how far the element
// stands out of that plane towards the camera.
struct SceneRect {
    float left, top, right, bottom, depth;
    float front = 0;
};
SceneRect cell_rect(int32_t row, int32_t column);
SceneRect swatch_rect();
// The glyphs' boxes of a text that print_text draws left-aligned at (x, y)
// of the plane at depth; needs the font's metrics.
SceneRect text_rect(const char* text, float x, float y, float depth);
// The glyphs' boxes of "Menu".
SceneRect menu_label_rect();

// Grid lines, clues, cells, swatch, label: in this order, because where two
// of them share a depth the one drawn first stays visible.
void draw_puzzle_view();
void draw_grid_lines();
void draw_clues();
void draw_cells();
void draw_current_color();
void draw_menu_label();
// A filled square of side cell_size, right and down from the origin.
void draw_tile();
// The palette entry a cell is drawn in, or -1 for the grey of a cell
// crossed out, which is no palette entry.
int32_t cell_palette_entry(const Cell& cell);
