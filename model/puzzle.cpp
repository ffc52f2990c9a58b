#include "model/puzzle.h"

#include <cstddef>
#include <iterator>

#include "model/layout.h"

Puzzle puzzle;
Palette palette;
uint8_t colour_mode = 0;
uint8_t puzzle_ready = 1;
int32_t current_color = 0;

void reset_grid() {
    // Negative sizes come only from a caller's fault; an empty grid keeps
    // the invariant that cells holds width * height entries for them.
    const int64_t count = static_cast<int64_t>(puzzle.width) * puzzle.height;
    puzzle.cells.assign(count > 0 ? static_cast<size_t>(count) : 0, Cell{});
}

void init_puzzle() {
    row_clue_cells = 3;
    col_clue_cells = 3;
    puzzle_depth = -30.0f;
    menu_depth = -20.0f;
    cell_size = 1.0f;
    clue_gap = 0.15f;
    // A wide start-up grid, replaced by the first generated puzzle before
    // anything is drawn.
    puzzle.height = 10;
    puzzle.width = 26;
    reset_grid();
    compute_layout();
}

void build_palette() {
    static constexpr uint32_t colours[] = {
        0x333333, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
        0x000080, 0x008000, 0x800000, 0x800080, 0x008080, 0x808000, 0x000000, 0xEEEEEE,
    };
    static_assert(std::size(colours) == palette_size);
    for (uint32_t c : colours) palette.push_back(c);
}
