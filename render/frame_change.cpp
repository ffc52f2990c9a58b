/*
 * Works out how much of a frame must be drawn again by comparing two snapshots of what the screen
 * shows. One function copies the globals that drawing depends on into a DrawnState, and another
 * compares an earlier snapshot with a newer one. The answer is no change, the whole frame, or one
 * pixel rectangle that encloses each element that differs. Those rectangles come from projecting
 * scene rectangles through the current viewport, so the viewport and buttons must still be the
 * ones the newer snapshot was taken under.
 */
#include "render/frame_change.h"

#include <algorithm>
#include <cmath>

#include "model/layout.h"
#include "model/puzzle.h"
#include "render/puzzle_view.h"
#include "render/scene.h"
#include "shell/editing.h"
#include "shell/menu.h"

namespace {

// No palette value has its top byte set, so the crossed-out grey, which is
// not a palette entry, can never equal one.
constexpr uint32_t crossed_out = 0xFF000000u;

// Keeps the colour rather than the cell's state, so a change that leaves the colour alone asks for
// no redraw.
uint32_t cell_look(const Cell& cell) {
    const int32_t entry = cell_palette_entry(cell);
    return entry < 0 ? crossed_out : palette[entry];
}

}  // namespace

// A pixel more than the projected corners cover takes the rasteriser's
// own rounding, which works in floats.
FrameRect scene_rect_pixels(const SceneRect& r) {
    int32_t width = 0;
    int32_t height = 0;
    double aspect = 1;
    scene_viewport(width, height, aspect);
    // With a 90 degree field f is 1, so a point whose y equals its depth gives (1 + 1) * height /
    // 2, the top edge of the viewport.
    const double f = 1.0 / std::tan(field_of_view_degrees / 2 * M_PI / 180.0);
    // Both faces of an element that stands out of its plane, the front one
    // larger.
    const double back = r.depth;
    const double front = r.depth - r.front;
    const auto px = [&](double x, double depth) { return (f / aspect * x / depth + 1) * width / 2; };
    const auto py = [&](double y, double depth) { return (f * y / depth + 1) * height / 2; };
    // Either face can reach further: a left edge at x = 1 lies further left on the back face,
    // while one at x = -1 does so on the front face. The front depth must stay above zero for the
    // division to hold.
    const double left = std::min(px(r.left, back), px(r.left, front));
    const double right = std::max(px(r.right, back), px(r.right, front));
    const double bottom = std::min(py(r.bottom, back), py(r.bottom, front));
    const double top = std::max(py(r.top, back), py(r.top, front));
    FrameRect out;
    // A left edge at 100.4 becomes 99 and a right edge at 200.2 becomes 202, before both are kept
    // within the viewport.
    out.left = std::max(0, static_cast<int32_t>(std::floor(left)) - 1);
    out.right = std::min(width - 1, static_cast<int32_t>(std::ceil(right)) + 1);
    out.bottom = std::max(0, static_cast<int32_t>(std::floor(bottom)) - 1);
    out.top = std::min(height - 1, static_cast<int32_t>(std::ceil(top)) + 1);
    return out;
}

namespace {

void add(FrameRect& into, const FrameRect& r) {
    // An empty rectangle's coordinates must not stretch the union.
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
        // The -1 ends each line, so a clue that moves to the neighbouring line still changes the
        // list, even when the numbers stay in the same order.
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
    // On a menu page the pointer moving onto or off a button changes that
    // button's colour alone.
    DrawnState hovered = before;
    // With the new hover put into a copy of the old state, equality means that nothing else
    // differs.
    hovered.hover_command = now.hover_command;
    if (now.game_mode == 0 && hovered == now) {
        // Both the button left and the button entered are added, since each changes colour.
        for (const Button& b : buttons)
            if ((b.command == before.hover_command || b.command == now.hover_command) &&
                (b.page == 0 || b.page == now.menu_page))
                add(change.part, scene_rect_pixels(text_rect(b.label.c_str(), b.x, b.y, menu_depth)));
        return change;
    }
    // In the puzzle view a click or a drag changes cells, the swatch or the
    // label; anything else redraws the whole frame.
    const bool same_board = now.game_mode == 1 && before.game_mode == now.game_mode &&
                            before.menu_page == now.menu_page && before.hover_command == now.hover_command &&
                            before.colour_mode == now.colour_mode && before.width == now.width &&
                            before.height == now.height && before.cells.size() == now.cells.size() &&
                            before.clues == now.clues && before.layout == now.layout && before.palette == now.palette &&
                            before.buttons == now.buttons;
    // A field added to DrawnState must join this test or get its own rectangle below; otherwise
    // its change would yield an empty result.
    if (!same_board) {
        change.whole = true;
        return change;
    }
    for (int32_t r = 0; r < now.height; ++r)
        for (int32_t c = 0; c < now.width; ++c) {
            // Cells lie row by row: with a width of 10, row 2, column 3 is index 23.
            const size_t i = static_cast<size_t>(r) * static_cast<size_t>(now.width) + static_cast<size_t>(c);
            if (before.cells[i] == now.cells[i]) continue;
            add(change.part, scene_rect_pixels(cell_rect(r, c)));
        }
    if (before.swatch != now.swatch) add(change.part, scene_rect_pixels(swatch_rect()));
    if (before.menu_label_hover != now.menu_label_hover) add(change.part, scene_rect_pixels(menu_label_rect()));
    return change;
}
