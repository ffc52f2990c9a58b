// The frame redrawn only where the state changed, read back pixel by pixel
// against the same state drawn whole; and which changes take a whole frame.
#include "render/frame_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/layout.h"
#include "model/puzzle.h"
#include "platform/system.h"
#include "render/scene.h"
#include "render/tga.h"
#include "shell/editing.h"
#include "shell/menu.h"
#include "tests/support/fake_system.h"
#include "tests/support/platform_probe.h"

namespace {

// Scene units to window pixels: the origin is the middle of the 800 x 600 window, a unit is 24
// pixels and y turns over, so (0.5, 0.5) becomes (412, 288).
int32_t mouse_x(float sx) { return static_cast<int32_t>(400 + sx * 24); }
int32_t mouse_y(float sy) { return static_cast<int32_t>(300 - sy * 24); }
// The added half aims at the middle of the cell, so cutting off the fraction cannot land in a
// neighbour. grid_left and grid_top are read at each call, so the layout must be set before.
int32_t cell_x(int32_t c) { return mouse_x(grid_left + c + 0.5f); }
int32_t cell_y(int32_t r) { return mouse_y(grid_top - r - 0.5f); }

// Takes the row first, though x comes from the column. Both halves are needed: a press alone shows
// nothing new, as the case "press on a cell" below expects.
void left_click(int32_t r, int32_t c) {
    puzzle_left_down(cell_x(c), cell_y(r));
    puzzle_left_up(cell_x(c), cell_y(r));
}

struct ChangeCase {
    const char* name;
    std::function<void()> change;
    std::function<void()> before = [] {};  // the state of the last frame, from the board's
};

// The main menu with the pointer on the button of that command, or on none.
void menu_hovering(int32_t command) {
    game_mode = 0;
    menu_page = 0;
    hover_command = command;
}

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

// A board of every kind of cell, drawn into the kept frame.
class Board : public ::testing::Test {
protected:
    void SetUp() override {
        fake_system::on_message_box([](const std::string&, const std::string&, platform::BoxIcon) {});
        buttons.clear();
        palette.clear();
        background_image = Image{};
        init_puzzle();
        build_buttons();
        build_palette();
        // 10 x 10 in colour; rows hold at most 3 clues and columns at most 4.
        puzzle.width = 10;
        puzzle.height = 10;
        reset_grid();
        puzzle.clue_lists.assign(20, ClueList{Clue{1, 2}});
        puzzle.clue_lists[0] = {Clue{2, 2}, Clue{1, 1}, Clue{3, 3}};
        puzzle.clue_lists[10] = {Clue{1, 1}, Clue{1, 2}, Clue{1, 3}, Clue{1, 1}};
        row_clue_cells = 3;
        col_clue_cells = 4;
        compute_layout();
        colour_mode = 1;
        game_mode = 1;
        current_color = 1;
        menu_label_hover = 0;
        // With the shipped picture the frame is textured, as the game's is.
        ASSERT_EQ(std::system(DUDOVADO_BINARY_DIR "/tools/make-background backgr.tga > /dev/null"), 0);
        platform::Window* window = probe::open_test_window();
        ASSERT_TRUE(window);
        // On a larger screen the frame is drawn at the picture's own size.
        platform::change_display_mode(800, 600);
        init_scene(800, 600);
        int32_t pixel_width = 0;
        int32_t pixel_height = 0;
        platform::frame_size_in_pixels(window, pixel_width, pixel_height);
        set_frame_pixels(pixel_width, pixel_height);
        resize_scene(800, 600);
        // Some cells of every kind before the change.
        left_click(0, 0);
        puzzle_right_down(cell_x(9), cell_y(9));
        puzzle_right_up(cell_x(9), cell_y(9));
    }
    void TearDown() override {
        platform::restore_display_mode();
        probe::close_test_window();
        fake_system::on_message_box({});
    }
    static std::vector<uint8_t> frame() { return probe::read_frame_pixels(); }
};

size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t count = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) count += a[i] != b[i];
    return count;
}

class PartialFrame : public Board, public ::testing::WithParamInterface<ChangeCase> {};

// Over the last frame, the part that frame_change names, redrawn, equals
// the whole frame of the new state, and differs from the last frame.
TEST_P(PartialFrame, EqualsTheWholeFrame) {
    ASSERT_TRUE(platform::frame_kept(probe::test_dc()));
    GetParam().before();
    draw_scene();
    const std::vector<uint8_t> before = frame();
    const DrawnState shown = drawn_state();
    GetParam().change();
    const FrameChange change = frame_change(shown, drawn_state());
    ASSERT_FALSE(change.whole);
    ASSERT_FALSE(change.part.empty());
    draw_scene_part(change.part);
    const std::vector<uint8_t> part = frame();
    draw_scene();
    const std::vector<uint8_t> whole = frame();
    ASSERT_FALSE(whole.empty());
    EXPECT_NE(whole, before);
    EXPECT_EQ(differing(part, whole), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PartialFrame,
    ::testing::Values(ChangeCase{"PaintOneCell", [] { left_click(4, 5); }},
                      ChangeCase{"ClearAPaintedCell", [] { left_click(0, 0); }},
                      ChangeCase{"CrossOutOneCell",
                                 [] {
                                     puzzle_right_down(cell_x(3), cell_y(7));
                                     puzzle_right_up(cell_x(3), cell_y(7));
                                 }},
                      ChangeCase{"CellsInFarCorners",
                                 [] {
                                     left_click(0, 9);
                                     left_click(9, 0);
                                 }},
                      ChangeCase{"PreviewOfADrag",
                                 [] {
                                     puzzle_left_down(cell_x(2), cell_y(2));
                                     puzzle_mouse_move(cell_x(6), cell_y(5));
                                 }},
                      // The pick of a clue's colour changes the swatch.
                      ChangeCase{
                          "PickAClueColour",
                          [] { puzzle_left_down(mouse_x(grid_left - 0.5f - clue_gap), mouse_y(grid_top - 0.5f)); }},
                      ChangeCase{"MenuLabelHovered", [] { puzzle_mouse_move(40, 20); }},
                      ChangeCase{"BorderCellBesideTheClues", [] { left_click(0, 4); }},
                      ChangeCase{"MenuButtonHovered", [] { hover_command = Solve; }, [] { menu_hovering(no_button); }},
                      ChangeCase{"HoverToAnotherButton", [] { hover_command = Exit; }, [] { menu_hovering(Generate); }},
                      ChangeCase{"HoverOffTheButtons", [] { hover_command = no_button; }, [] { menu_hovering(About); }},
                      ChangeCase{"OptionsPageButtonHovered", [] { hover_command = Color; },
                                 [] {
                                     menu_hovering(no_button);
                                     menu_page = 5;
                                 }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

struct Element {
    const char* name;
    std::function<SceneRect()> rect;
    std::function<void(bool changed)> set;  // the state before the change, or after it
};

void PrintTo(const Element& e, std::ostream* out) { *out << e.name; }

class TightRect : public Board, public ::testing::WithParamInterface<Element> {};

// The rectangle that the check takes for an element hugs what is drawn: the
// same rectangle a tenth of a unit off in any direction, as if the element
// were drawn there, leaves a stale strip of the last frame. At 800 x 600 a
// tenth of a unit is under three pixels, within the rounding the check
// allows for and the grid line over a cell's edge.
TEST_P(TightRect, ATenthOfAUnitOffLeavesAStaleStrip) {
    int32_t width = 0;
    int32_t height = 0;
    double aspect = 1;
    scene_viewport(width, height, aspect);
    if (height < 1080) GTEST_SKIP() << "frames of " << height << " rows";
    const Element& element = GetParam();
    element.set(false);
    draw_scene();
    const std::vector<uint8_t> before = frame();
    element.set(true);
    draw_scene();
    const std::vector<uint8_t> whole = frame();
    ASSERT_NE(differing(before, whole), 0u);
    // The part drawn over the last frame.
    const auto part_in = [&](const SceneRect& r) {
        element.set(false);
        draw_scene();
        element.set(true);
        draw_scene_part(scene_rect_pixels(r));
        return frame();
    };
    const struct {
        const char* way;
        float dx, dy;
    } offsets[] = {{"left", -0.1f, 0}, {"right", 0.1f, 0}, {"up", 0, 0.1f}, {"down", 0, -0.1f}};
    for (const auto& o : offsets) {
        SCOPED_TRACE(o.way);
        SceneRect r = element.rect();
        r.left += o.dx;
        r.right += o.dx;
        r.top += o.dy;
        r.bottom += o.dy;
        EXPECT_NE(differing(part_in(r), whole), 0u);
    }
    // Where the check puts it, nothing is stale.
    EXPECT_EQ(differing(part_in(element.rect()), whole), 0u);
}

INSTANTIATE_TEST_SUITE_P(Elements, TightRect,
                         ::testing::Values(Element{"Cell", [] { return cell_rect(4, 5); },
                                                   [](bool changed) {
                                                       Cell& cell = puzzle.cells[cell_index(4, 5)];
                                                       cell.state = changed ? Filled : Undecided;
                                                       cell.color = 2;
                                                   }},
                                           Element{"Swatch", [] { return swatch_rect(); },
                                                   [](bool changed) { current_color = changed ? 3 : 1; }},
                                           Element{"MenuLabel", [] { return menu_label_rect(); },
                                                   [](bool changed) { menu_label_hover = changed ? 1 : 0; }}),
                         [](const ::testing::TestParamInfo<Element>& info) { return std::string(info.param.name); });

// What shows nothing new asks for no frame; what changes more than cells,
// swatch or label asks for a whole one.
TEST_F(Board, ChangesOfKindsOtherThanCells) {
    const struct {
        const char* name;
        std::function<void()> change;
        bool any;
        bool whole;
    } cases[] = {
        {"press on a cell", [] { puzzle_left_down(cell_x(3), cell_y(3)); }, false, false},
        {"move without a button", [] { puzzle_mouse_move(cell_x(4), cell_y(4)); }, false, false},
        {"colour of an undecided cell", [] { puzzle.cells[cell_index(5, 5)].color = 3; }, false, false},
        {"menu hover in the puzzle view", [] { hover_command = Solve; }, true, true},
        {"to the menu", [] { game_mode = 0; }, true, true},
        {"a new puzzle's clues",
         [] {
             puzzle.clue_lists[3] = {Clue{4, 1}};
         },
         true, true},
        {"the kind of puzzle", [] { colour_mode = 0; }, true, true},
        {"a moved board", [] { grid_left += 1; }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const DrawnState shown = drawn_state();
        c.change();
        const FrameChange change = frame_change(shown, drawn_state());
        EXPECT_EQ(change.any(), c.any);
        EXPECT_EQ(change.whole, c.whole);
    }
}

// On a menu page a hover that shows nothing draws nothing, and a hover
// that comes with more than itself draws the whole frame.
TEST_F(Board, MenuHoverBeyondOneButton) {
    menu_hovering(no_button);
    const DrawnState main_menu = drawn_state();
    hover_command = Color;  // a button of the Options page only
    EXPECT_FALSE(frame_change(main_menu, drawn_state()).any());
    menu_page = 5;
    EXPECT_TRUE(frame_change(main_menu, drawn_state()).whole);
}

}  // namespace
