// The frame redrawn only where the state changed, read back pixel by pixel
// against the same state drawn whole; and which changes take a whole frame.
#include "render/frame_change.h"

#include <gtest/gtest.h>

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

int32_t mouse_x(float sx) { return static_cast<int32_t>(400 + sx * 24); }
int32_t mouse_y(float sy) { return static_cast<int32_t>(300 - sy * 24); }
int32_t cell_x(int32_t c) { return mouse_x(grid_left + c + 0.5f); }
int32_t cell_y(int32_t r) { return mouse_y(grid_top - r - 0.5f); }

void left_click(int32_t r, int32_t c) {
    puzzle_left_down(cell_x(c), cell_y(r));
    puzzle_left_up(cell_x(c), cell_y(r));
}

struct ChangeCase {
    const char* name;
    std::function<void()> change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class PartialFrame : public ::testing::TestWithParam<ChangeCase> {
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
        ASSERT_TRUE(probe::open_test_window());
        init_scene(800, 600);
        resize_scene(800, 600);
        // Some cells of every kind before the change.
        left_click(0, 0);
        puzzle_right_down(cell_x(9), cell_y(9));
        puzzle_right_up(cell_x(9), cell_y(9));
    }
    void TearDown() override {
        probe::close_test_window();
        fake_system::on_message_box({});
    }
    static std::vector<uint8_t> frame() { return probe::read_pixels(0, 0, 800, 600); }
};

// Over the last frame, the part that frame_change names, redrawn, equals
// the whole frame of the new state, and differs from the last frame.
TEST_P(PartialFrame, EqualsTheWholeFrame) {
    ASSERT_TRUE(platform::frame_kept(probe::test_dc()));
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
    ASSERT_EQ(whole.size(), 800u * 600u * 3u);
    EXPECT_NE(whole, before);
    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += part[i] != whole[i];
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Changes, PartialFrame,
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
                                           ChangeCase{"PickAClueColour",
                                                      [] {
                                                          puzzle_left_down(mouse_x(grid_left - 0.5f - clue_gap),
                                                                           mouse_y(grid_top - 0.5f));
                                                      }},
                                           ChangeCase{"MenuLabelHovered", [] { puzzle_mouse_move(40, 20); }},
                                           ChangeCase{"BorderCellBesideTheClues", [] { left_click(0, 4); }}),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// What shows nothing new asks for no frame; what changes more than cells,
// swatch or label asks for a whole one.
TEST_F(PartialFrame, ChangesOfKindsOtherThanCells) {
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

}  // namespace
