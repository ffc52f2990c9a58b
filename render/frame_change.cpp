#include "render/frame_change.h"

#include <algorithm>
#include <cmath>

#include "model/layout.h"
#include "model/puzzle.h"
#include "render/font.h"
#include "render/puzzle_view.h"
#include "render/scene.h"
#include "shell/editing.h"
#include "shell/menu.h"

namespace {

// No palette value has its top byte set, so the crossed-out grey, which is
// not a palette entry, can never equal one.
constexpr uint32_t crossed_out = 0xFF000000u;

uint32_t cell_look(const Cell& cell) {
    const int32_t entry = cell_palette_entry(cell);
    return entry < 0 ? crossed_out : palette[entry];
}

// Scene rectangles of the puzzle view: the cells and the swatch in the
// puzzle plane, the label in the menu plane.
struct SceneRect {
    float left, top, right, bottom, depth;
};

// A margin of two pixels around the projected corners covers the
// rasteriser's rounding at any frame size.
FrameRect to_pixels(const SceneRect& r) {
    int32_t width = 0;
    int32_t height = 0;
    double aspect = 1;
    scene_viewport(width, height, aspect);
    const double f = 1.0 / std::tan(field_of_view_degrees / 2 * M_PI / 180.0);
    const auto px = [&](double x) { return (f / aspect * x / r.depth + 1) * width / 2; };
    const auto py = [&](double y) { return (f * y / r.depth + 1) * height / 2; };
    FrameRect out;
    out.left = std::max(0, static_cast<int32_t>(std::floor(px(r.left))) - 2);
    out.right = std::min(width - 1, static_cast<int32_t>(std::ceil(px(r.right))) + 2);
    out.bottom = std::max(0, static_cast<int32_t>(std::floor(py(r.bottom))) - 2);
    out.top = std::min(height - 1, static_cast<int32_t>(std::ceil(py(r.top))) + 2);
    return out;
}

void add(FrameRect& into, const FrameRect& r) {
    if (r.empty()) return;
    if (into.empty()) {
        into = r;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.bottom = std::min(into.bottom, r.bottom);
    into.right = std::max(into.right, r.right);
    into.top = std::max(into.top, r.top);
}

}  // namespace

DrawnState drawn_state() {
    DrawnState s;
    s.game_mode = game_mode;
    s.menu_page = menu_page;
    s.hover_command = hover_command;
    s.colour_mode = colour_mode;
    s.menu_label_hover = menu_label_hover;
    s.swatch = current_color >= 0 && current_color < static_cast<int32_t>(palette.size()) ? palette[current_color] : 0;
    s.width = puzzle.width;
    s.height = puzzle.height;
    s.cells.reserve(puzzle.cells.size());
    for (const Cell& cell : puzzle.cells) s.cells.push_back(cell_look(cell));
    for (const ClueList& line : puzzle.clue_lists) {
        for (const Clue& clue : line) s.clues.insert(s.clues.end(), {clue.length, clue.color});
        s.clues.push_back(-1);
    }
    s.layout = {static_cast<float>(row_clue_cells),
                static_cast<float>(col_clue_cells),
                cell_size,
                board_left,
                grid_left,
                board_top,
                grid_top};
    s.palette = palette;
    for (const Button& b : buttons)
        s.buttons +=
            b.label + '\n' + std::to_string(b.x) + ' ' + std::to_string(b.y) + ' ' + std::to_string(b.page) + '\n';
    return s;
}

FrameChange frame_change(const DrawnState& before, const DrawnState& now) {
    FrameChange change;
    if (before == now) return change;
    // In the puzzle view a click or a drag changes cells, the swatch or the
    // label; anything else redraws the whole frame.
    const bool same_board = now.game_mode == 1 && before.game_mode == now.game_mode &&
                            before.menu_page == now.menu_page && before.hover_command == now.hover_command &&
                            before.colour_mode == now.colour_mode && before.width == now.width &&
                            before.height == now.height && before.cells.size() == now.cells.size() &&
                            before.clues == now.clues && before.layout == now.layout && before.palette == now.palette &&
                            before.buttons == now.buttons;
    if (!same_board) {
        change.whole = true;
        return change;
    }
    for (int32_t r = 0; r < now.height; ++r)
        for (int32_t c = 0; c < now.width; ++c) {
            const size_t i = static_cast<size_t>(r) * static_cast<size_t>(now.width) + static_cast<size_t>(c);
            if (before.cells[i] == now.cells[i]) continue;
            const float left = grid_left + c * cell_size;
            const float top = grid_top - r * cell_size;
            add(change.part, to_pixels({left, top, left + cell_size, top - cell_size, -puzzle_depth}));
        }
    if (before.swatch != now.swatch) {
        const float left = grid_left - 1.5f;
        const float top = grid_top + 1.5f;
        add(change.part, to_pixels({left, top, left + cell_size, top - cell_size, -puzzle_depth}));
    }
    if (before.menu_label_hover != now.menu_label_hover) {
        // "Menu" from (-10.5, 8) in the menu plane: its glyphs lie between
        // the origin and the baseline 0.8 below, descenders a little lower,
        // their fronts 0.01 nearer.
        float width = 0;
        for (const char* c = "Menu"; *c; ++c) width += glyph_metrics[static_cast<unsigned char>(*c)].advance;
        add(change.part, to_pixels({-10.75f, 8.25f, -10.25f + width, 6.75f, -menu_depth - 0.01f}));
    }
    return change;
}
