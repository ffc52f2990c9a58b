/*
 * Turns window messages into calls on the scene, the menu and the puzzle view. Mouse input goes by
 * game_mode: 0 to the menu, 1 to the puzzle view, and with 2 it is dropped. Creation must come
 * first, as it fills window_dc, which the main loop draws through. Closing and a failed creation
 * both end in quit_posted, which the main loop checks before it takes another message.
 */
#include "shell/window_proc.h"

#include "platform/system.h"
#include "render/scene.h"
#include "shell/editing.h"
#include "shell/menu.h"

platform::DeviceContext* window_dc = nullptr;
platform::Context* gl_context = nullptr;
// 1 while a key is down, else 0; the main loop reads entry 27 after drawing.
uint32_t key_down[256] = {};
bool quit_posted = false;

namespace {

// A failed step still lets the window be created; the quit message ends
// the main loop before any frame.
void creation_failed(const char* text) {
    platform::show_message_box(text, "Error", platform::BoxIcon::Error);
    quit_posted = true;
}

// Null means the context is ready, which create takes as leave to go on to init_scene.
const char* failure_text(platform::ContextStep step) {
    switch (step) {
    case platform::ContextStep::NoDoubleBuffer:
        return "Can't Find A Suitable PixelFormat.";
    case platform::ContextStep::NoOffscreenFrame:
        return "Can't Set The PixelFormat.";
    case platform::ContextStep::CreateContext:
        return "Can't Create A GL Rendering Context.";
    case platform::ContextStep::MakeCurrent:
        return "Can't activate GLRC.";
    case platform::ContextStep::Ready:
        break;
    }
    return nullptr;
}

void create(platform::Window* window) {
    window_dc = platform::get_device_context(window);
    if (const char* text = failure_text(platform::create_context(window_dc, gl_context))) return creation_failed(text);
    int32_t width = 0;
    int32_t height = 0;
    platform::client_size(window, width, height);
    init_scene(width, height);
}

// The display mode goes back before the context is released.
void shut_down(platform::Window* window) {
    platform::restore_display_mode();
    platform::delete_context(gl_context);
    platform::release_device_context(window, window_dc);
    quit_posted = true;
}

// The mode is tested once, so a click on Generate, which sets game_mode to 1, does not also reach
// the puzzle view.
void left_down(platform::Window* window, int32_t x, int32_t y) {
    if (game_mode == 0) {
        menu_left_down(x, y);
        // Read again because the Exit button sets 2 during the call above.
        if (game_mode == 2) send_close(window);
    } else if (game_mode == 1) {
        puzzle_left_down(x, y);
    }
}

}  // namespace

int32_t window_proc(platform::Window* window, const platform::Message& message) {
    using platform::MessageKind;
    const int32_t x = message.x;
    const int32_t y = message.y;
    switch (message.kind) {
    case MessageKind::Create:
        create(window);
        return 0;
    case MessageKind::Size: {
        int32_t pixel_width = 0;
        int32_t pixel_height = 0;
        platform::frame_size_in_pixels(window, pixel_width, pixel_height);
        // Must precede resize_scene, which reads these sizes: a client of 800 x 600 with a frame
        // of 1600 x 1200 gets the larger viewport and a line width of 1200 / 600 = 2.
        set_frame_pixels(pixel_width, pixel_height);
        resize_scene(x, y);
        return 0;
    }
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
        // Codes from 256 up would fall outside the array.
        if (message.key < 256) key_down[message.key] = message.kind == MessageKind::KeyDown ? 1 : 0;
        return 0;
    case MessageKind::MouseMove:
        if (game_mode == 0)
            menu_mouse_move(x, y);
        else if (game_mode == 1)
            puzzle_mouse_move(x, y);
        return 0;
    case MessageKind::LeftDown:
        left_down(window, x, y);
        return 0;
    case MessageKind::LeftUp:
        if (game_mode == 1) puzzle_left_up(x, y);
        return 0;
    case MessageKind::RightDown:
        if (game_mode == 1) puzzle_right_down(x, y);
        return 0;
    case MessageKind::RightUp:
        if (game_mode == 1) puzzle_right_up(x, y);
        return 0;
    case MessageKind::Close:
        shut_down(window);
        return 0;
    case MessageKind::Paint:  // the main loop draws the next frame
        return 0;
    }
    return 0;
}

// Runs the procedure directly instead of queueing, so quit_posted is already set on return.
void send_close(platform::Window* window) {
    platform::Message close;
    close.window = window;
    close.kind = platform::MessageKind::Close;
    window_proc(window, close);
}
