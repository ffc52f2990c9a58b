/*
 * Opens one real 800 by 600 window with its GL context and tears it down again, keeping the
 * handles in a single shared record; it also holds the one set-up step marked to fail.
 */
#include "platform/test_window.h"

#include "platform/internal.h"

namespace platform {

namespace {

WindowStep failing_step = WindowStep::None;

int32_t ignore_messages(Window*, const Message&) { return 0; }

struct TestWindow {
    Window* window = nullptr;
    DeviceContext* dc = nullptr;
    GLContext* context = nullptr;
} test_window;

}  // namespace

bool failing(WindowStep step) { return failing_step == step; }

void fail_step(WindowStep step) { failing_step = step; }

bool window_found_gone() { return window_is_gone(); }

DeviceContext* open_test_window() {
    close_test_window();
    if (!register_window_class(ignore_messages)) return nullptr;
    TestWindow& t = test_window;
    t.window = create_window("The Zemb - Dudovado Dozuruv", 800, 600);
    if (!t.window) return nullptr;
    t.dc = get_device_context(t.window);
    t.context = create_context(t.dc);
    // What was already made stays in the record after a failure, until the next close or open
    // frees it.
    if (!t.context || !make_current(t.dc, t.context) || !choose_pixel_format(t.dc) || !set_pixel_format(t.dc))
        return nullptr;
    show_window(t.window);
    return t.dc;
}

void close_test_window() {
    TestWindow& t = test_window;
    if (t.context) {
        make_current(t.dc, nullptr);
        delete_context(t.context);
    }
    if (t.dc) release_device_context(t.window, t.dc);
    if (t.window) {
        SDL_DestroyWindow(t.window->sdl);
        // Cleared before the delete so that it is not left dangling.
        if (the_window == t.window) the_window = nullptr;
        delete t.window;
    }
    // Emptied, so a second close finds nothing to free again.
    t = TestWindow{};
    reset_messages();
}

}  // namespace platform
