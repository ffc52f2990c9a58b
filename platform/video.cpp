#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/internal.h"
#include "platform/test_window.h"
#include "platform/x11.h"

namespace platform {

WindowProc window_proc = nullptr;

namespace {

bool x11 = false;

// Whatever way the process leaves, SDL goes last: it closes the connection
// and puts back the X error handler it found.
void quit_sdl() {
    if (!x_connection_lost()) SDL_Quit();
}

bool driver_is(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, name) == 0;
}

// The drivers that show a window, in the order that fits the session: an
// X server where one is named (in a Wayland session that is the
// compositor's, which SDL 2.26 also prefers and the game handles like any
// other), the compositor itself where none is. SDL never settles on a
// driver outside the list (its offscreen one shows nothing), so a session
// with neither fails the step that needs a window.
const char* session_drivers(bool x, bool wayland) {
    if (x && wayland) return "x11,wayland";
    if (wayland) return "wayland";
    if (x) return "x11";
    // A compositor may still listen under its default name, but only where
    // the session has a runtime folder for it.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? "x11,wayland" : "x11";
}

// A busy X server may refuse a connection for a moment (its queue of
// connections not yet accepted is full): where a desktop is named and no
// driver was asked for, video start is tried again for a while.
bool start_video() {
    const char* x_display = std::getenv("DISPLAY");
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    const bool x = x_display && *x_display;
    const bool wayland = wayland_display && *wayland_display;
    if (std::getenv("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, session_drivers(x, wayland));
    constexpr int attempts = 40;
    constexpr Uint32 pause_ms = 50;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (attempt == attempts || (!x && !wayland)) return false;
        SDL_Delay(pause_ms);
    }
}

}  // namespace

bool x11_driver() { return x11; }

bool register_window_class(WindowProc proc) {
    if (failing(WindowStep::RegisterClass)) return false;
    // A click that focuses the window is still a click, and losing focus
    // must not minimise the full-screen window.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The platform layer catches the ending signals itself, so that they
    // also reach a message box that is up.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(quit_sdl);
    }
    // SDL puts back the X error handler it found when it shuts down, and
    // then reports the errors of destroying a window that is gone already
    // (another client destroyed it): the handler it finds is the game's.
    const char* display = std::getenv("DISPLAY");
    if (display && *display) watch_x_errors();
    if (!start_video()) return false;
    x11 = driver_is("x11");
    // A window destroyed by another client shows only as an X event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    watch_endings();
    window_proc = proc;
    return true;
}

}  // namespace platform
