// Taking the screen for the window and giving it back.
#include "platform/backend.h"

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
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

// Without a window manager nobody acts on the full-screen request, so the
// window is also given the display's bounds itself.
bool fill_desktop(bool ask_manager) {
    Backend& bd = backend();
    SDL_Window* window = bd.window.sdl;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect bounds{};
    bool covered = false;
    if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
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
    if (bd.fills_desktop) {
        bd.fills_desktop = false;
        SDL_SetWindowSize(bd.window.sdl, bd.width, bd.height);
    }
    bd.display_held = false;
}

}  // namespace platform
