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

namespace {

void startup_failed(const char* text) { platform::show_message_box(text, "Error", platform::BoxIcon::Error); }

}  // namespace

platform::Window* start_game() {
    if (!platform::start_video(window_proc)) {
        startup_failed("Failed To Register The Window Class.");
        return nullptr;
    }
    // The rendering context and the scene are set up inside this call,
    // while the display still has its old mode.
    platform::Window* window = platform::create_window("The Zemb - Dudovado Dozuruv", 800, 600);
    if (!window) {
        startup_failed("Window Creation Error.");
        return nullptr;
    }
    // A display that keeps its mode still shows the window at the top left.
    platform::change_display_mode(800, 600);
    platform::show_window(window);
    init_puzzle();
    build_buttons();
    build_palette();
    generate_puzzle();
    return window;
}

// Every frame is drawn from the shared state, which only messages change,
// and no part of the picture moves by itself. After each batch of messages
// the state the picture depends on is compared with a copy taken at the
// last frame: a frame is drawn only where they differ, and only the part
// that differs where the last frame's pixels are kept. A lost or resized
// window is drawn whole. Once the frame on screen is current, the loop
// waits for the next message.
int32_t main_loop(platform::Window* window) {
    platform::Message message;
    bool current = false;
    bool whole = true;
    DrawnState shown;
    for (;;) {
        if (current) platform::wait_message();
        while (platform::peek_message()) {
            if (!platform::get_message(message)) return 1;
            platform::dispatch_message(message);
            if (message.kind == platform::MessageKind::Paint || message.kind == platform::MessageKind::Size)
                whole = true;
        }
        current = true;
        DrawnState now = drawn_state();
        const FrameChange change = whole ? FrameChange{true, {}} : frame_change(shown, now);
        if (change.any()) {
            if (change.whole || !frame_kept()) {
                draw_scene();
                platform::swap_buffers(window_dc);
            } else {
                const FrameRect& part = change.part;
                draw_scene_part(part);
                platform::swap_buffers_part(window_dc, part.left, part.bottom, part.right - part.left + 1,
                                            part.top - part.bottom + 1);
            }
            ++frames_drawn;
            shown = std::move(now);
            whole = false;
        }
        if (key_down[27]) platform::send_close(window);
    }
}

int32_t run_test_mode() {
    init_puzzle();
    build_buttons();
    build_palette();
    generate_puzzle();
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
