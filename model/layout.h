// Where the board lies in the scene, and which scene point lies under a
// window pixel. All values are single precision, as the hit tests compare
// them exactly.
#pragma once

#include <cstdint>

extern int32_t row_clue_cells;  // clue cells left of every row
extern int32_t col_clue_cells;  // clue cells above every column
extern float cell_size;
extern float clue_gap;
extern float menu_depth;
extern float puzzle_depth;
extern float board_left;
extern float grid_left;
extern float board_top;
extern float grid_top;

struct ScenePoint {
    float x;
    float y;
};

struct GridCell {
    int32_t row;
    int32_t col;
};

void compute_layout();
// x and y are client-area pixels of the 800 x 600 window.
ScenePoint window_to_scene(int32_t x, int32_t y, float depth);
bool on_grid(float sx, float sy);
GridCell cell_at(float sx, float sy);
