#include "shell/main_loop.h"

#include "model/generator.h"
#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "platform/system.h"
#include "render/frame_change.h"
#include "render/scene.h"
#include "shell/menu.h"
#include "shell/test_main_loop.h"
#include "shell/window_proc.h"
#include "solver/search.h"

std::atomic<uint32_t> frames_drawn = 0;
std::atomic<uint32_t> frames_in_part = 0;

namespace {

// What the main loop keeps from one pass to the next: the copy of what
// the picture on screen depends on, and whether it has to be drawn whole
// (the first frame, the window's contents lost or resized).
struct LoopState {
    DrawnState shown;
    bool whole_due = true;
};
LoopState loop;

void startup_failed(const char* text) { platform::show_message_box(text, "Error", platform::BoxIcon::Error); }

platform::Message message_of(platform::Window* window, platform::MessageKind kind) {
    platform::Message message;
    message.window = window;
    message.kind = kind;
    return message;
}

// Every frame is drawn from the shared state, which only messages change,
// and no part of the picture moves by itself: a frame is drawn only where
// the state differs from the copy taken at the last frame.
void draw_changed_frame() {
    DrawnState now = drawn_state();
    const FrameChange change = plan_frame(loop.shown, now, loop.whole_due, platform::frame_kept(window_dc));
    if (!change.any()) return;
    draw_frame(change);
    if (change.whole) {
        platform::swap_buffers(window_dc);
    } else {
        const FrameRect& part = change.part;
        if (platform::swap_buffers_part(window_dc, part.left, part.bottom, part.right - part.left + 1,
                                        part.top - part.bottom + 1))
            ++frames_in_part;
    }
    ++frames_drawn;
    loop.shown = std::move(now);
    loop.whole_due = false;
}

}  // namespace

platform::Window* start_game() {
    quit_posted = false;
    loop = LoopState{};
    if (!platform::start_video()) {
        startup_failed("Failed To Register The Window Class.");
        return nullptr;
    }
    platform::Window* window = platform::create_window("The Zemb - Dudovado Dozuruv", 800, 600);
    if (!window) {
        startup_failed("Window Creation Error.");
        return nullptr;
    }
    // The rendering context and the scene are set up on creation, while
    // the display still has its old mode.
    window_proc(window, message_of(window, platform::MessageKind::Create));
    // The first puzzle comes before the display is taken, so that a box
    // about its file is one of the start's, on the desktop, which an ending
    // signal takes away with the game.
    init_puzzle();
    build_buttons();
    build_palette();
    generate_new_puzzle();
    // A display that keeps its mode still shows the window at the top left.
    platform::change_display_mode(800, 600);
    platform::show_window(window);
    // Showing the window tells its procedure the size it was shown at.
    platform::Message size = message_of(window, platform::MessageKind::Size);
    platform::client_size(window, size.x, size.y);
    window_proc(window, size);
    return window;
}

// The quit message comes before any input still waiting, so nothing is
// handled after the shutdown. The loop ends with it, also where no close
// gave the display back (a failed set-up step posts it before the switch).
bool main_loop_pass(platform::Window* window, bool wait, int32_t& exit_code) {
    platform::Message message;
    for (bool first = true; !quit_posted && platform::next_message(message, wait && first); first = false) {
        window_proc(window, message);
        if (message.kind == platform::MessageKind::Paint || message.kind == platform::MessageKind::Size)
            loop.whole_due = true;
    }
    if (quit_posted) {
        platform::restore_display_mode();
        exit_code = 1;
        return false;
    }
    draw_changed_frame();
    if (key_down[27]) send_close(window);
    return true;
}

// Once the frame on screen is current, the loop waits for the next message.
// Its first frame is whole, whatever was drawn before it.
int32_t main_loop(platform::Window* window) {
    loop.whole_due = true;
    int32_t exit_code = 0;
    for (bool wait = false; main_loop_pass(window, wait, exit_code); wait = true) {
    }
    return exit_code;
}

int32_t run_test_mode() {
    init_puzzle();
    build_buttons();
    build_palette();
    generate_new_puzzle();
    // Without test.zmb the generated puzzle stays and is solved instead.
    read_puzzle_file("test.zmb");
    solve_puzzle(CopyResult::No);
    return 0;
}

int32_t run_game() {
    if (test_mode) return run_test_mode();
    platform::Window* window = start_game();
    if (!window) return 0;
    return main_loop(window);
}
