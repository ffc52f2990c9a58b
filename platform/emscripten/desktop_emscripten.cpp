// What the browser needs beyond SDL. The page's canvas covers the viewport,
// which is the game's one monitor: the window takes the viewport's size in
// CSS pixels and SDL gives it the device's pixels behind them, where the
// frame is drawn 4:3 between black bars as on a desktop of another size.
// A viewport resized (a window, a phone turned, a zoom) is news of the
// monitor, as a desktop's changed screen is. Nothing is switched and
// nobody is asked for full screen, which a browser grants only to a click
// and shows with its own bars. WebGL 2 links its framebuffer calls; no
// call copies a part of a buffer to the screen alone. A page has no
// signals and no window system that closes it outside SDL's queue.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/emscripten/frames.h"

namespace platform {

namespace {

constexpr const char* canvas = "#canvas";

// A change of the viewport's size or of the device's pixels per CSS pixel
// arrives at the game as the monitor's change, which gives the window the
// viewport's size, and then as a change of the window's size, which sizes
// the frame anew also where only the device's pixels changed. SDL's own
// handler does nothing for a window that does not resize itself.
EM_BOOL viewport_changed(int, const EmscriptenUiEvent*, void*) {
    SDL_Event screen{};
    screen.type = SDL_DISPLAYEVENT;
    screen.display.event = SDL_DISPLAYEVENT_ORIENTATION;
    SDL_PushEvent(&screen);
    SDL_Window* window = backend().window.sdl;
    if (window) {
        SDL_Event size{};
        size.type = SDL_WINDOWEVENT;
        size.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        size.window.windowID = SDL_GetWindowID(window);
        SDL_GetWindowSize(window, &size.window.data1, &size.window.data2);
        SDL_PushEvent(&size);
    }
    return EM_FALSE;
}

// The browser tells of a new number of device pixels per CSS pixel (a zoom,
// another monitor) only through a media query that matched the old one,
// and not always with a resize.
// clang-format off
EM_JS(void, watch_pixel_ratio, (), {
    const watch = () => {
        matchMedia('(resolution: ' + devicePixelRatio + 'dppx)').addEventListener('change', () => {
            window.dispatchEvent(new Event('resize'));
            watch();
        }, {once: true});
    };
    watch();
});
// clang-format on

// Whatever the page hears of that may concern the game wakes its frame
// calls, before SDL's own handlers turn it into events: the picture changes
// only through such news, so a sleeping game misses no frame.
// clang-format off
EM_JS(void, wake_on_news, (), {
    Module['gameAsleep'] = false;
    const wake = () => {
        if (!Module['gameAsleep']) return;
        Module['gameAsleep'] = false;
        runtimeKeepalivePop();
        Browser.mainLoop.resume();
    };
    ['mousedown', 'mouseup', 'mousemove', 'mouseenter', 'mouseleave', 'touchstart', 'touchmove', 'touchend',
     'touchcancel', 'keydown', 'keyup', 'resize', 'focus', 'blur', 'visibilitychange', 'pageshow'].forEach(
        (type) => addEventListener(type, wake, {capture: true, passive: true}));
});
// clang-format on

// A paused loop no longer keeps the program alive, and the program would
// end with it; the sleep holds it instead.
// clang-format off
EM_JS(void, fall_asleep, (), {
    Module['gameAsleep'] = true;
    runtimeKeepalivePush();
});
// clang-format on

}  // namespace

void sleep_until_news() {
    const Backend& bd = backend();
    if (bd.redraw_due || (bd.window_gone && !bd.gone_reported)) return;
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    emscripten_pause_main_loop();
    fall_asleep();
}

bool desktop_start_video() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, viewport_changed);
    watch_pixel_ratio();
    wake_on_news();
    return true;
}

void desktop_context_attributes() {
    // WebGL 2 is an OpenGL ES 3.0 context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

bool desktop_load_gl() { return true; }

bool desktop_present_part(int, int, int, int) { return false; }

bool desktop_may_switch_modes() { return false; }

bool desktop_set_mode(const Monitor&, int32_t, int32_t) { return false; }

bool desktop_mode_kept() { return false; }

void desktop_give_back_mode() {}

bool desktop_window_in_front() { return true; }

bool desktop_manager_acts() { return false; }

bool desktop_window_on_screen(int&, int&, int&, int&) { return false; }

bool desktop_monitors(std::vector<Monitor>& monitors, int32_t& primary, Pointer& pointer) {
    double width = 0;
    double height = 0;
    if (emscripten_get_element_css_size(canvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    monitors.push_back({{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)}, "viewport"});
    primary = 0;
    pointer = Pointer{};
    return true;
}

DesktopNews desktop_event(const SDL_Event&) { return DesktopNews::Nothing; }

bool desktop_window_alive() { return true; }

bool desktop_take_close(std::string&) { return false; }

bool desktop_connection_lost() { return false; }

void catch_ending_signals() {}

bool take_ending_signal() { return false; }

}  // namespace platform
