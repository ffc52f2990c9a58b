// Taking the screen for the window and giving it back: one monitor, the
// others left to the desktop.
#include <vector>

#include "platform/backend.h"
#include "platform/desktop.h"

namespace platform {

namespace {

// SDL's displays, where the desktop knows no more: no primary that SDL
// tells apart, no pointer before the game has a window (Wayland).
void sdl_monitors(std::vector<Monitor>& monitors) {
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        const char* name = SDL_GetDisplayName(i);
        monitors.push_back({{r.x, r.y, r.w, r.h}, name ? name : ""});
    }
}

bool monitor_bounds(SDL_Rect& bounds) {
    const Backend& bd = backend();
    if (bd.has_monitor) {
        const ScreenRect& m = bd.monitor.bounds;
        bounds = {m.x, m.y, m.width, m.height};
        return true;
    }
    const int display = SDL_GetWindowDisplayIndex(bd.window.sdl);
    return display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0;
}

}  // namespace

void find_monitor() {
    Backend& bd = backend();
    std::vector<Monitor> monitors;
    int32_t primary = -1;
    Pointer pointer;
    if (!desktop_monitors(monitors, primary, pointer)) {
        monitors.clear();
        primary = -1;
        pointer = Pointer{};
        sdl_monitors(monitors);
    }
    const int32_t index = bd.has_monitor ? follow_monitor(monitors, bd.monitor, primary, pointer)
                                         : choose_monitor(monitors, primary, pointer);
    if (index < 0) return;
    bd.monitor = monitors[static_cast<size_t>(index)];
    bd.has_monitor = true;
}

// The desktop sets the mode and remembers what it replaced, so that only
// what the game set is given back; the window then fills the monitor as it
// now is, as where no mode is switched. A monitor that does not show the
// mode once it is set gets its own back at once.
bool switch_mode(int32_t width, int32_t height) {
    Backend& bd = backend();
    if (bd.mode_given_up || !desktop_set_mode(bd.monitor, width, height)) return false;
    bd.switched = true;
    bd.display_held = true;
    find_monitor();
    if (bd.monitor.bounds.width == width && bd.monitor.bounds.height == height) return true;
    give_back_mode();
    return false;
}

void give_back_mode() {
    Backend& bd = backend();
    if (bd.switched) desktop_give_back_mode();
    bd.switched = false;
}

// Without a window manager nobody acts on the full-screen request, so the
// window is also given the monitor's bounds itself; a window manager puts a
// full-screen window on the monitor where the window is. A hidden window
// that a manager on an X server of its own will make full screen is only
// placed, not sized: SDL waits at the show until the window's size or
// place changes, up to a tenth of a second, and one that covers the screen
// already never changes. A compositor's X server keeps the bounds (mutter
// there shows no picture of a window shown at the game's size). On Wayland
// the size is the compositor's to give: a window sized by the game would
// pass for placed where the compositor left it a plain window.
bool fill_desktop(bool ask_manager) {
    Backend& bd = backend();
    SDL_Window* window = bd.window.sdl;
    SDL_Rect bounds{};
    bool covered = false;
    const bool shown_by_manager =
        ask_manager && (desktop_may_switch_modes() || !bd.x11) && (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) != 0;
    if (monitor_bounds(bounds)) {
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        if (!shown_by_manager)
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        else if (width == bounds.w && height == bounds.h)
            // The manager makes the window cover the monitor at the show, and
            // SDL waits there, up to a tenth of a second, until the window's
            // size or place changes, which a window of the monitor's size
            // (800 x 600 on an 800 x 600 screen) never does. One row short
            // until then, the manager's answer ends the wait at once.
            SDL_SetWindowSize(window, bounds.w, bounds.h - 1);
        covered = true;
    }
    if (ask_manager && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) covered = true;
    bd.fills_desktop = covered;
    return covered;
}

// Wayland has no global positions: SDL makes one up from the outputs the
// surface has entered, and a compositor reports an output beside the one
// that shows a full-screen surface (weston, with two outputs). Only the
// size the compositor gave tells there.
bool placed_on_monitor(int x, int y, int width, int height) {
    SDL_Rect bounds{};
    if (!monitor_bounds(bounds) || width != bounds.w || height != bounds.h) return false;
    return !backend().x11 || (x == bounds.x && y == bounds.y);
}

void leave_screen() {
    Backend& bd = backend();
    give_back_mode();
    bd.lent = false;
    SDL_SetWindowFullscreen(bd.window.sdl, 0);
    bd.fills_desktop = false;
    // Out of full screen the window takes its windowed size, which the
    // switch or the desktop's bounds changed.
    SDL_SetWindowSize(bd.window.sdl, bd.width, bd.height);
    bd.display_held = false;
}

}  // namespace platform
