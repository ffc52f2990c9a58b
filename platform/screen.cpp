// Taking the screen for the window and giving it back.
#include "platform/backend.h"
#include "platform/desktop.h"

namespace platform {

bool switch_mode(int32_t width, int32_t height) {
    SDL_Window* window = backend().window.sdl;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    if (display < 0 || !SDL_GetClosestDisplayMode(display, &wanted, &closest)) return false;
    if (closest.w != width || closest.h != height) return false;
    if (SDL_SetWindowDisplayMode(window, &closest) != 0) return false;
    // A window manager makes the window cover the mode at the show, and SDL
    // waits there, up to a tenth of a second, until the window's size or
    // place changes, which a window of the mode's size never does. One row
    // short until then, the manager's answer ends the wait at once.
    if (desktop_manager_acts() && (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) != 0)
        SDL_SetWindowSize(window, width, height - 1);
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

// Without a window manager nobody acts on the full-screen request, so the
// window is also given the display's bounds itself. Not a hidden window
// that a manager on an X server of its own will make full screen: SDL
// waits at the show until the window's size or place changes, up to a
// tenth of a second, and one that covers the screen already never changes.
// A compositor's X server keeps the bounds (mutter there shows no picture
// of a window shown at the game's size).
bool fill_desktop(bool ask_manager) {
    Backend& bd = backend();
    SDL_Window* window = bd.window.sdl;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds{};
    bool covered = false;
    const bool shown_by_manager =
        ask_manager && desktop_may_switch_modes() && (SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) != 0;
    if (!shown_by_manager && display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        covered = true;
    }
    if (ask_manager && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) covered = true;
    bd.fills_desktop = covered;
    return covered;
}

void leave_screen() {
    Backend& bd = backend();
    SDL_SetWindowFullscreen(bd.window.sdl, 0);
    bd.switched = false;
    bd.fills_desktop = false;
    // Out of full screen the window takes its windowed size, which the
    // switch or the desktop's bounds changed.
    SDL_SetWindowSize(bd.window.sdl, bd.width, bd.height);
    bd.display_held = false;
}

}  // namespace platform
