#include "platform/window.h"

#include <cstdlib>

#include "platform/internal.h"
#include "platform/test_window.h"
#include "platform/x11.h"

namespace platform {

Window* the_window = nullptr;

namespace {

// A switched mode or full screen that has not been given back yet.
bool display_held = false;

bool switch_mode(Window& window, int32_t width, int32_t height) {
    const int display = SDL_GetWindowDisplayIndex(window.sdl);
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    if (display < 0 || !SDL_GetClosestDisplayMode(display, &wanted, &closest)) return false;
    if (closest.w != width || closest.h != height) return false;
    if (SDL_SetWindowDisplayMode(window.sdl, &closest) != 0) return false;
    return SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

// An X server keeps a mode after the client that set it has gone, so
// whatever way the process leaves, the display is given back.
void hold_display() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(give_back_display);
    }
    display_held = true;
}

}  // namespace

void frame_size(const Window& window, int32_t& width, int32_t& height) {
    if (window.fills_desktop) {
        width = window.width;
        height = window.height;
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window.sdl, &w, &h);
    width = w;
    height = h;
}

Window* create_window(const char* caption, int32_t width, int32_t height) {
    if (failing(WindowStep::CreateWindow) || !window_proc) return nullptr;
    // The request: double-buffered RGBA, 16 colour bits, 16 depth bits,
    // nothing else. SDL fixes the format when it creates the window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // Where the desktop scales windows, the full drawable resolution: the
    // presentation stretches the frame over it instead of the compositor.
    SDL_Window* sdl =
        SDL_CreateWindow(caption, 0, 0, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!sdl) return nullptr;
    the_window = new Window{sdl, width, height};
    Message create;
    create.window = the_window;
    create.kind = MessageKind::Create;
    window_proc(the_window, create);
    return the_window;
}

void show_window(Window* window) {
    if (!window) return;
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    SDL_SetWindowInputFocus(window->sdl);
    fit_offscreen();
    // Showing a window tells its procedure the size it was shown at.
    send_message(window, size_message(window));
}

void client_size(Window* window, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    if (window) frame_size(*window, width, height);
}

void frame_size_in_pixels(Window* window, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    if (window) frame_pixels(*window, width, height);
}

namespace {

// Covers the display at its own resolution; the game keeps its size and the
// presentation draws it over the screen. Without a window manager nobody
// acts on the full-screen request, so the window is also given the
// display's bounds itself.
bool fill_desktop(Window& window) {
    const int display = SDL_GetWindowDisplayIndex(window.sdl);
    SDL_Rect bounds{};
    bool covered = false;
    if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
        SDL_SetWindowPosition(window.sdl, bounds.x, bounds.y);
        SDL_SetWindowSize(window.sdl, bounds.w, bounds.h);
        covered = true;
    }
    // With nobody to act on it, SDL waits a tenth of a second for the request
    // to take effect when the window shows; the bounds cover the screen
    // already. A window manager that comes later is asked then.
    const bool asked = !x11_driver() || window_manager_present(window.sdl);
    if (asked && SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) covered = true;
    window.fills_desktop = covered;
    return covered;
}

// A mode switch is asked for only where it changes the display: an X
// server of its own. The X server of a Wayland compositor offers emulated
// modes whose outcome is the compositor's (one scales the window to the
// whole screen at the screen's aspect, others report success and change
// nothing), and on Wayland itself a mode is a scaled window too; the
// game's own presentation is sharp and 4:3 everywhere.
bool may_switch_modes(const Window& window) { return x11_driver() && !server_is_xwayland(window.sdl); }

}  // namespace

bool change_display_mode(int32_t width, int32_t height) {
    if (!the_window) return false;
    Window& window = *the_window;
    window.width = width;
    window.height = height;
    if (may_switch_modes(window) && switch_mode(window, width, height)) {
        window.switched = true;
        hold_display();
        return true;
    }
    const bool covered = fill_desktop(window);
    if (covered) hold_display();
    // Without a frame to stretch, the game stays in its window at the top left.
    if (covered && !fit_offscreen()) restore_display_mode();
    return false;
}

void check_placement() {
    if (!the_window) return;
    Window& window = *the_window;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (!x11_driver() || !window_on_screen(window.sdl, x, y, width, height)) {
        SDL_GetWindowPosition(window.sdl, &x, &y);
        SDL_GetWindowSize(window.sdl, &width, &height);
    }
    if (window.switched) {
        if (width == window.width && height == window.height) return;
        // The switch reported success and the window has another size: the
        // display kept its mode. The game fills it as where no mode exists.
        window.switched = false;
        SDL_SetWindowFullscreen(window.sdl, 0);
        if (fill_desktop(window) && !fit_offscreen()) restore_display_mode();
        return;
    }
    if (!window.fills_desktop || !window.has_shown) return;
    const int display = SDL_GetWindowDisplayIndex(window.sdl);
    SDL_Rect bounds{};
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    const bool placed = x == bounds.x && y == bounds.y && width == bounds.w && height == bounds.h;
    // A window manager that came late (or went) has settled in by now: it
    // may have framed the window as an ordinary one, and it takes the focus.
    const bool manager_changed = window.manager_changed;
    window.manager_changed = false;
    // A compositor may also show the window at the size of its first
    // picture, or where it places new windows, instead of the full screen
    // asked for before the window was shown: asked again, a few times at most.
    if (!placed && window.reclaims < 5) {
        ++window.reclaims;
        reclaim_screen();
    } else if (manager_changed) {
        SDL_RaiseWindow(window.sdl);
        SDL_SetWindowInputFocus(window.sdl);
    }
}

namespace {

// When the placement is looked at again: a window manager or compositor
// answers a request in its own time, so the placement it settles on is
// judged a moment after the last change, not at each step on the way.
Uint32 check_due = 0;
constexpr Uint32 settle_ms = 300;

}  // namespace

void placement_changed() {
    check_due = SDL_GetTicks() + settle_ms;
    if (check_due == 0) check_due = 1;
}

void check_placement_when_due() {
    if (check_due == 0 || SDL_TICKS_PASSED(SDL_GetTicks(), check_due) == SDL_FALSE) return;
    check_due = 0;
    check_placement();
}

void reclaim_screen() {
    if (!the_window || !display_held) return;
    Window& window = *the_window;
    // SDL asks again only for a state it does not believe it has.
    SDL_SetWindowFullscreen(window.sdl, 0);
    if (window.switched) {
        SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN);
    } else if (window.fills_desktop) {
        fill_desktop(window);
        fit_offscreen();
    }
    SDL_RaiseWindow(window.sdl);
    SDL_SetWindowInputFocus(window.sdl);
    placement_changed();
}

// Leaving either kind of full screen gives the desktop its own mode back;
// a window that filled the desktop returns to the game's size.
void restore_display_mode() {
    if (!the_window) return;
    Window& window = *the_window;
    SDL_SetWindowFullscreen(window.sdl, 0);
    window.switched = false;
    if (window.fills_desktop) {
        window.fills_desktop = false;
        SDL_SetWindowSize(window.sdl, window.width, window.height);
    }
    display_held = false;
}

void give_back_display() {
    // With the connection gone there is nothing left to give back to.
    if (!display_held || x_connection_lost()) return;
    restore_display_mode();
}

bool holds_display() { return display_held; }

}  // namespace platform
