#include "model/layout.h"

#include "model/puzzle.h"

int32_t row_clue_cells = 3;
int32_t col_clue_cells = 3;
float cell_size = 1.0f;
float clue_gap = 0.15f;
float menu_depth = -20.0f;
float puzzle_depth = -30.0f;
float board_left = 0.0f;
float grid_left = 0.0f;
float board_top = 0.0f;
float grid_top = 0.0f;

void compute_layout() {
    // Each value is stored as a float before the next one uses it, so the
    // hit tests see exactly the edges that the drawing uses.
    board_top = static_cast<float>(((puzzle.height + col_clue_cells) * cell_size + clue_gap) * 0.5);
    grid_top = board_top - col_clue_cells * cell_size - clue_gap;
    board_left = static_cast<float>(((puzzle.width + row_clue_cells) * cell_size + clue_gap) * -0.5);
    grid_left = row_clue_cells * cell_size + board_left + clue_gap;
}

ScenePoint window_to_scene(int32_t x, int32_t y, float depth) {
    // The plane at depth d spans 800 pixels over 800 * d / 720 units; the
    // products are formed in double and rounded once.
    constexpr float k = 1.0f / 720.0f;
    const double dx = static_cast<double>(x - 400);
    const double dy = static_cast<double>(y - 300);
    const double d = depth;
    return {static_cast<float>(dx * d * -static_cast<double>(k)), static_cast<float>(dy * d * static_cast<double>(k))};
}

bool on_grid(float sx, float sy) {
    const float right = grid_left + puzzle.width * cell_size;
    const float bottom = grid_top - puzzle.height * cell_size;
    return grid_left < sx && sx < right && bottom < sy && sy < grid_top;
}

GridCell cell_at(float sx, float sy) {
    return {static_cast<int32_t>((grid_top - sy) / cell_size), static_cast<int32_t>((sx - grid_left) / cell_size)};
}
