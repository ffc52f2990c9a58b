// The window procedure without a window: key states and the routing of
// mouse messages by game_mode, judged by what the real handlers change.
#include "shell/window_proc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/shell/shell_fixture.h"

namespace {

using platform::MessageKind;

struct State {
    int32_t hover_command, menu_label_hover, left_drag, drag_row, drag_col;
    float press_x, press_y, right_press_x, right_press_y;
    int32_t right_drag_row, right_drag_col, game_mode, menu_page, current_color;
    std::vector<int32_t> cells;  // state, colour and preview of every cell
    bool operator==(const State&) const = default;
};

State snapshot() {
    State s{hover_command,  menu_label_hover, left_drag,     drag_row,      drag_col,
            press_x,        press_y,          right_press_x, right_press_y, right_drag_row,
            right_drag_col, game_mode,        menu_page,     current_color, {}};
    for (const Cell& c : puzzle.cells) s.cells.insert(s.cells.end(), {c.state, c.color, c.preview});
    return s;
}

platform::Message message(MessageKind kind, int32_t x = 0, int32_t y = 0, uint32_t key = 0) {
    platform::Message m;
    m.kind = kind;
    m.x = x;
    m.y = y;
    m.key = key;
    return m;
}

// Window pixels: buttons of the menu, and cells of the example board.
constexpr int32_t exit_x = 112, exit_y = 318;
constexpr int32_t options_x = 112, options_y = 210;
constexpr int32_t back_x = 112, back_y = 102;
const int32_t cell_x = example_x(1), cell_y = example_y(1);

// Both drags under way from cell (0, 0), so that every handler of the
// puzzle view has something to change.
void start_state(int32_t mode) {
    reset_shell_state();
    set_example_puzzle();
    puzzle_left_down(example_x(0), example_y(0));
    puzzle_right_down(example_x(0), example_y(0));
    game_mode = mode;
    menu_page = 2;
}

TEST(WindowProc, MouseGoesToTheHandlersOfTheCurrentMode) {
    using Handler = void (*)(int32_t, int32_t);
    struct Case {
        const char* what;
        int32_t mode;
        MessageKind kind;
        int32_t x, y;
        Handler handler;  // nothing for messages that must have no effect
    };
    const Case cases[] = {
        {"menu move", 0, MessageKind::MouseMove, exit_x, exit_y, menu_mouse_move},
        {"menu left down", 0, MessageKind::LeftDown, options_x, options_y, menu_left_down},
        {"menu Back: not handed on to the puzzle view", 0, MessageKind::LeftDown, back_x, back_y, menu_left_down},
        {"menu left up", 0, MessageKind::LeftUp, cell_x, cell_y, nullptr},
        {"menu right down", 0, MessageKind::RightDown, cell_x, cell_y, nullptr},
        {"menu right up", 0, MessageKind::RightUp, cell_x, cell_y, nullptr},
        {"puzzle move", 1, MessageKind::MouseMove, cell_x, cell_y, puzzle_mouse_move},
        {"puzzle move into the Menu corner", 1, MessageKind::MouseMove, 20, 20, puzzle_mouse_move},
        {"puzzle left down", 1, MessageKind::LeftDown, cell_x, cell_y, puzzle_left_down},
        {"puzzle left down in the Menu corner", 1, MessageKind::LeftDown, 20, 20, puzzle_left_down},
        {"puzzle left up", 1, MessageKind::LeftUp, cell_x, cell_y, puzzle_left_up},
        {"puzzle right down", 1, MessageKind::RightDown, example_x(2), example_y(2), puzzle_right_down},
        {"puzzle right up", 1, MessageKind::RightUp, cell_x, cell_y, puzzle_right_up},
        {"quitting move", 2, MessageKind::MouseMove, exit_x, exit_y, nullptr},
        {"quitting left down", 2, MessageKind::LeftDown, options_x, options_y, nullptr},
        {"quitting left up", 2, MessageKind::LeftUp, cell_x, cell_y, nullptr},
        {"quitting right down", 2, MessageKind::RightDown, example_x(2), example_y(2), nullptr},
        {"quitting right up", 2, MessageKind::RightUp, cell_x, cell_y, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_state(c.mode);
        const State before = snapshot();
        if (c.handler) {
            c.handler(c.x, c.y);
            // The case is only worth something if its handler leaves a trace.
            ASSERT_NE(snapshot(), before);
        }
        const State expected = snapshot();

        start_state(c.mode);
        EXPECT_EQ(window_proc(nullptr, message(c.kind, c.x, c.y)), 0);
        EXPECT_EQ(snapshot(), expected);
    }
}

TEST(WindowProc, KeyTableFollowsDownAndUp) {
    std::fill(std::begin(key_down), std::end(key_down), 0u);
    window_proc(nullptr, message(MessageKind::KeyDown, 0, 0, 27));
    EXPECT_EQ(key_down[27], 1u);
    // Auto-repeat sends more downs; one up ends it.
    window_proc(nullptr, message(MessageKind::KeyDown, 0, 0, 27));
    EXPECT_EQ(key_down[27], 1u);
    window_proc(nullptr, message(MessageKind::KeyUp, 0, 0, 27));
    EXPECT_EQ(key_down[27], 0u);

    window_proc(nullptr, message(MessageKind::KeyDown, 0, 0, 255));
    EXPECT_EQ(key_down[255], 1u);
    window_proc(nullptr, message(MessageKind::KeyUp, 0, 0, 255));

    // Codes of 256 and more have no entry and change none.
    for (uint32_t code : {256u, 1000u, 0x4000003Au, 0xFFFFFFFFu}) {
        window_proc(nullptr, message(MessageKind::KeyDown, 0, 0, code));
    }
    EXPECT_TRUE(std::all_of(std::begin(key_down), std::end(key_down), [](uint32_t v) { return v == 0; }));
}

}  // namespace
