#include "render/puzzle_view.h"

#include <algorithm>
#include <cstdio>

#include "model/layout.h"
#include "model/puzzle.h"
#include "render/font.h"
#include "render/gl_layer.h"
#include "shell/editing.h"

namespace {

constexpr int32_t tile_colour = 15;  // tiles without a clue, and undecided cells
constexpr int32_t line_colour = 3;
constexpr int32_t fifth_line_colour = 4;
constexpr uint32_t clue_line_blue = 0xFF0000;
constexpr int32_t blue_clue = 3;  // a dark tile: its number is drawn light
// Clue-area lines lie just in front of the plane, clue tiles further out;
// both offsets mostly fall inside one 16-bit depth step at this distance,
// so it is the drawing order that keeps the lines visible.
constexpr float clue_line_depth = 0.00001f;
constexpr float clue_tile_depth = 0.01f;

// The label's text starts here, in the menu plane.
constexpr float menu_label_x = -10.5f;
constexpr float menu_label_y = 8.0f;
constexpr const char* menu_label = "Menu";

void set_palette_colour(int32_t entry) {
    const uint32_t value = palette[entry];
    gfx::set_colour_bytes(palette_red(value), palette_green(value), palette_blue(value));
}

// colour is 0x00BBGGRR, as in the palette.
void draw_line(float x, float y, float end_x, float end_y, uint32_t colour) {
    gfx::push_matrix();
    gfx::translate(x, y, 0.0f);
    gfx::set_colour_bytes(palette_red(colour), palette_green(colour), palette_blue(colour));
    gfx::draw_line({0.0f, 0.0f, 0.0f}, {end_x, end_y, 0.0f});
    gfx::pop_matrix();
}

// Every fifth inner line of the grid stands out; the border does not.
int32_t grid_line_colour(int32_t index, int32_t last) {
    return index % 5 == 0 && index != 0 && index != last ? fifth_line_colour : line_colour;
}

// Draws one tile for the clue the walk has reached, its number first, and
// steps the walk to the previous clue. Past the first clue the tile is empty.
void draw_clue_tile(ClueList::const_reverse_iterator& clue, ClueList::const_reverse_iterator first) {
    int32_t colour = tile_colour;
    if (clue != first) {
        char number[16];
        std::snprintf(number, sizeof number, "%2d", clue->length);
        if (colour_mode && clue->color == blue_clue)
            gfx::set_colour(0.9f, 0.9f, 0.9f);
        else
            gfx::set_colour(0.0f, 0.0f, 0.0f);
        print_text(number);
        if (colour_mode) colour = clue->color;
        ++clue;
    }
    set_palette_colour(colour);
    draw_tile();
}

}  // namespace

void draw_puzzle_view() {
    draw_grid_lines();
    draw_clues();
    draw_cells();
    draw_current_color();
    draw_menu_label();
}

void draw_grid_lines() {
    const float width = puzzle.width * cell_size;
    const float height = puzzle.height * cell_size;
    const float col_clues = col_clue_cells * cell_size;
    const float row_clues = row_clue_cells * cell_size;

    gfx::push_matrix();
    gfx::translate(grid_left, board_top, clue_line_depth);
    for (int32_t k = 0; k <= col_clue_cells; ++k) {
        draw_line(0.0f, -k * cell_size, width, 0.0f, clue_line_blue);
    }
    for (int32_t j = 0; j <= puzzle.width; ++j) {
        draw_line(j * cell_size, 0.0f, 0.0f, -col_clues, clue_line_blue);
    }
    gfx::pop_matrix();

    gfx::push_matrix();
    gfx::translate(board_left, grid_top, clue_line_depth);
    for (int32_t k = 0; k <= puzzle.height; ++k) {
        draw_line(0.0f, -k * cell_size, row_clues, 0.0f, clue_line_blue);
    }
    for (int32_t j = 0; j <= row_clue_cells; ++j) {
        draw_line(j * cell_size, 0.0f, 0.0f, -height, clue_line_blue);
    }
    gfx::pop_matrix();

    gfx::push_matrix();
    gfx::translate(grid_left, grid_top, 0.0f);
    for (int32_t k = 0; k <= puzzle.height; ++k) {
        draw_line(0.0f, -k * cell_size, width, 0.0f, palette[grid_line_colour(k, puzzle.height)]);
    }
    for (int32_t j = 0; j <= puzzle.width; ++j) {
        draw_line(j * cell_size, 0.0f, 0.0f, -height, palette[grid_line_colour(j, puzzle.width)]);
    }
    gfx::pop_matrix();
}

void draw_clues() {
    text_align = Centred;

    // The last clue of a line sits next to the grid, earlier ones further out.
    gfx::push_matrix();
    gfx::translate(board_left, grid_top, clue_tile_depth);
    for (int32_t i = 0; i < puzzle.height; ++i) {
        const ClueList& clues = puzzle.clue_lists[i];
        auto clue = clues.crbegin();
        for (int32_t n = row_clue_cells - 1; n >= 0; --n) {
            gfx::push_matrix();
            gfx::translate(static_cast<float>(n), static_cast<float>(-i), 0.0f);
            draw_clue_tile(clue, clues.crend());
            gfx::pop_matrix();
        }
    }
    gfx::pop_matrix();

    gfx::push_matrix();
    gfx::translate(grid_left, board_top, clue_tile_depth);
    for (int32_t j = 0; j < puzzle.width; ++j) {
        const ClueList& clues = puzzle.clue_lists[puzzle.height + j];
        auto clue = clues.crbegin();
        for (int32_t y = 1 - col_clue_cells; y <= 0; ++y) {
            gfx::push_matrix();
            gfx::translate(static_cast<float>(j), static_cast<float>(y), 0.0f);
            draw_clue_tile(clue, clues.crend());
            gfx::pop_matrix();
        }
    }
    gfx::pop_matrix();
}

int32_t cell_palette_entry(const Cell& cell) {
    // The drag preview shows the colour being painted, whatever the state.
    if (cell.preview == 1) return current_color;
    if (cell.state == Filled) return cell.color;
    if (cell.state == Empty) return -1;
    return tile_colour;
}

void draw_cells() {
    gfx::push_matrix();
    gfx::translate(grid_left, grid_top, 0.0f);
    for (int32_t r = 0; r < puzzle.height; ++r) {
        for (int32_t c = 0; c < puzzle.width; ++c) {
            const Cell& cell = puzzle.cells[cell_index(r, c)];
            gfx::push_matrix();
            gfx::translate(c * cell_size, -r * cell_size, 0.0f);
            const int32_t entry = cell_palette_entry(cell);
            if (entry < 0)
                gfx::set_colour(0.7f, 0.7f, 0.7f);
            else
                set_palette_colour(entry);
            draw_tile();
            gfx::pop_matrix();
        }
    }
    gfx::pop_matrix();
}

SceneRect cell_rect(int32_t row, int32_t column) {
    const float left = grid_left + column * cell_size;
    const float top = grid_top - row * cell_size;
    return {left, top, left + cell_size, top - cell_size, -puzzle_depth};
}

// The free corner where the two clue areas meet.
SceneRect swatch_rect() {
    const float left = grid_left - 1.5f;
    const float top = grid_top + 1.5f;
    return {left, top, left + cell_size, top - cell_size, -puzzle_depth};
}

// print_text puts the baseline 0.8 below the origin and the glyphs' fronts
// 0.01 in front of the plane, their backs in it.
SceneRect text_rect(const char* text, float x, float y, float depth) {
    SceneRect r{x, y, x, y, -depth, 0.01f};
    const float baseline = y - 0.8f;
    float pen = x;
    bool first = true;
    for (const char* c = text; *c; ++c) {
        const GlyphMetrics& m = glyph_metrics[static_cast<unsigned char>(*c)];
        const float left = pen + m.origin_x;
        const float top = baseline + m.origin_y;
        const float right = left + m.black_box_width;
        const float bottom = top - m.black_box_height;
        r.left = first ? left : std::min(r.left, left);
        r.top = first ? top : std::max(r.top, top);
        r.right = first ? right : std::max(r.right, right);
        r.bottom = first ? bottom : std::min(r.bottom, bottom);
        first = false;
        pen += m.advance;
    }
    return r;
}

SceneRect menu_label_rect() { return text_rect(menu_label, menu_label_x, menu_label_y, menu_depth); }

void draw_current_color() {
    gfx::push_matrix();
    const SceneRect swatch = swatch_rect();
    gfx::translate(swatch.left, swatch.top, 0.0f);
    set_palette_colour(current_color);
    draw_tile();
    gfx::pop_matrix();
}

void draw_menu_label() {
    text_align = Left;
    gfx::push_matrix();
    gfx::load_identity();
    gfx::translate(menu_label_x, menu_label_y, menu_depth);
    if (menu_label_hover)
        gfx::set_colour(0.6f, 0.6f, 0.6f);
    else
        gfx::set_colour(0.0f, 0.0f, 0.0f);
    print_text(menu_label);
    gfx::pop_matrix();
}

void draw_tile() {
    gfx::draw_quad(
        {{0.0f, 0.0f, 0.0f}, {cell_size, 0.0f, 0.0f}, {cell_size, -cell_size, 0.0f}, {0.0f, -cell_size, 0.0f}});
}
