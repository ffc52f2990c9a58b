// Video, the window, the display mode and where the window stays.
#include <cstdlib>

#include "platform/backend.h"
#include "platform/desktop.h"

namespace platform {

namespace {

// Whatever way the process leaves, SDL goes last: it closes the connection
// and puts back what it found.
void quit_sdl() {
    if (!desktop_connection_lost()) SDL_Quit();
}

// An X server keeps a mode after the client that set it has gone, so
// whatever way the process leaves, the display is given back.
void give_back_display() {
    Backend& bd = backend();
    if (!bd.display_held || !bd.window.sdl || desktop_connection_lost()) return;
    leave_screen();
}

// Both before video starts, SDL's shutdown first, so that it runs after
// the display has been given back: atexit runs the last registered first.
void register_exits() {
    ProcessState& p = backend().process;
    if (p.exit_registered) return;
    p.exit_registered = true;
    std::atexit(quit_sdl);
    std::atexit(give_back_display);
}

void hold_display() { backend().display_held = true; }

// The window as the game knows it, and only that one.
bool ours(const Window* window) { return window && window == &backend().window && window->sdl; }

bool driver_is(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, name) == 0;
}

// Full screen on the display's own resolution; the game keeps its size and
// the presentation draws it over the screen. Without a frame to stretch,
// the game stays in its window at the top left.
bool cover_desktop() {
    if (!fill_desktop(desktop_manager_acts())) return false;
    hold_display();
    if (fit_frame()) return true;
    leave_screen();
    return false;
}

// Without a window manager the window takes the monitor's bounds itself; a
// window manager adjusts a full-screen window to them.
void refill() {
    Backend& bd = backend();
    if (bd.fills_desktop && !desktop_manager_acts()) {
        fill_desktop(false);
        if (!fit_frame()) leave_screen();
    }
}

// While the player has turned to another program or minimised the game,
// its monitor shows the desktop's own mode and the game's picture fills it
// behind; back in front the game takes its mode again, unless the monitor
// changed meanwhile: then the player's change stands.
void follow_front() {
    Backend& bd = backend();
    if (!bd.display_held || !bd.has_shown || (!bd.switched && !bd.lent)) return;
    const bool front = desktop_window_in_front();
    if (bd.switched && !front) {
        give_back_mode();
        bd.lent = true;
        find_monitor();
        bd.lent_bounds = bd.monitor.bounds;
        refill();
    } else if (bd.lent && front) {
        bd.lent = false;
        find_monitor();
        if (bd.monitor.bounds != bd.lent_bounds)
            bd.mode_given_up = true;
        else if (switch_mode(bd.width, bd.height))
            refill();
    }
}

// Once the window has settled where it is: one that should fill the
// desktop and does not asks again, a few times at most.
void check_placement() {
    Backend& bd = backend();
    if (!bd.window.sdl) return;
    follow_front();
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    if (!desktop_window_on_screen(x, y, width, height)) {
        SDL_GetWindowPosition(bd.window.sdl, &x, &y);
        SDL_GetWindowSize(bd.window.sdl, &width, &height);
    }
    if (!bd.fills_desktop || !bd.display_held || !bd.has_shown) return;
    const bool placed = placed_on_monitor(x, y, width, height);
    // A window manager that came late (or went) has settled in by now: it
    // may have framed the window as an ordinary one, and it takes the focus.
    const bool manager_changed = bd.manager_changed;
    bd.manager_changed = false;
    // A desktop may also show the window at the size of its first picture,
    // or where it places new windows, instead of the full screen asked for
    // before the window was shown: asked again, a few times at most.
    if (!placed && bd.reclaims < 5) {
        ++bd.reclaims;
        // SDL asks again only for a state it does not believe it has.
        SDL_SetWindowFullscreen(bd.window.sdl, 0);
        cover_desktop();
        // Not in front of the program the player turned to.
        if (!bd.lent) {
            SDL_RaiseWindow(bd.window.sdl);
            SDL_SetWindowInputFocus(bd.window.sdl);
        }
        note_placement_changed();
    } else if (manager_changed && !bd.lent) {
        SDL_RaiseWindow(bd.window.sdl);
        SDL_SetWindowInputFocus(bd.window.sdl);
    }
}

// A monitor changed size, moved, came or went (a laptop docked, a mode
// changed by the player): the game follows its own monitor, or takes
// another where it went away, at once, and the placement is judged again
// once it has settled. A change of the game's own mode by the desktop is
// the player's: the mode is no longer the game's, to give back or to take
// again.
void follow_screen() {
    Backend& bd = backend();
    if (!bd.display_held) return;
    if (bd.switched && !desktop_mode_kept()) {
        desktop_give_back_mode();
        bd.switched = false;
        bd.mode_given_up = true;
    }
    find_monitor();
    bd.reclaims = 0;
    refill();
    note_placement_changed();
}

}  // namespace

void note_placement_changed() {
    // A window manager answers a request in its own time, so the placement
    // it settles on is judged a moment after the last change, not at each
    // step on the way.
    constexpr Uint32 settle_ms = 300;
    Uint32& due = backend().placement_due;
    due = SDL_GetTicks() + settle_ms;
    if (due == 0) due = 1;
}

void check_placement_when_due() {
    Uint32& due = backend().placement_due;
    if (due == 0 || SDL_TICKS_PASSED(SDL_GetTicks(), due) == SDL_FALSE) return;
    due = 0;
    check_placement();
}

Uint32 placement_wait_ms() {
    const Uint32 due = backend().placement_due;
    if (due == 0) return 0;
    const Uint32 now = SDL_GetTicks();
    return SDL_TICKS_PASSED(now, due) ? 1 : due - now;
}

void follow_window_event(const SDL_Event& event, DesktopNews news) {
    Backend& bd = backend();
    if (!bd.window.sdl) return;
    if (news == DesktopNews::ScreenChanged || event.type == SDL_DISPLAYEVENT) {
        follow_screen();
        return;
    }
    if (event.type == SDL_SYSWMEVENT) {
        // The reparenting of a window manager that was there first comes
        // before the window has ever shown; a late one hides the window,
        // takes it in and shows it again.
        if (news == DesktopNews::ManagerChanged && bd.has_shown) {
            bd.reclaims = 0;
            bd.manager_changed = true;
            note_placement_changed();
        }
        // The focus may go and come back on the way (a window manager
        // that takes the window in): judged once it has settled.
        if (news == DesktopNews::FrontChanged) note_placement_changed();
        return;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // A compositor decides at once and tells the size it settled on;
        // a window manager on X may move the window through several.
        if (bd.x11)
            note_placement_changed();
        else
            check_placement();
        if (!fit_frame() && bd.fills_desktop) leave_screen();
        break;
    case SDL_WINDOWEVENT_SHOWN:
        bd.has_shown = true;
        note_placement_changed();
        break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_HIDDEN:
        note_placement_changed();
        break;
    default:
        break;
    }
}

bool start_video() {
    // A click that focuses the window is still a click, and losing focus
    // must not minimise the full-screen window: the game gives its mode
    // back itself while it is not in front.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Until the display is taken a signal's own way out leaves nothing
    // behind, also while a message box is up; from then on the platform
    // layer turns the ending signals into the close request itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    register_exits();
    if (!desktop_start_video()) return false;
    Backend& bd = backend();
    bd.x11 = driver_is("x11");
    if (bd.process.wake_event == 0) bd.process.wake_event = SDL_RegisterEvents(1);
    return true;
}

Window* create_window(const char* caption, int32_t width, int32_t height) {
    Backend& bd = backend();
    if (!SDL_WasInit(SDL_INIT_VIDEO) || bd.window.sdl) return nullptr;
    // The request: double-buffered RGBA, 16 colour bits, 16 depth bits,
    // nothing else. SDL fixes the format when it creates the window.
    SDL_GL_ResetAttributes();
    desktop_context_attributes();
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
    bd.window.sdl = sdl;
    bd.width = width;
    bd.height = height;
    return &bd.window;
}

void show_window(Window* window) {
    if (!ours(window)) return;
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    SDL_SetWindowInputFocus(window->sdl);
    fit_frame();
    renew_window_buffer();
}

DeviceContext* get_device_context(Window* window) {
    if (!ours(window)) return nullptr;
    DeviceContext& dc = backend().device_context;
    dc.taken = true;
    return &dc;
}

void release_device_context(Window* window, DeviceContext* dc) {
    if (ours(window) && dc == &backend().device_context) dc->taken = false;
}

void client_size(Window* window, int32_t& width, int32_t& height) {
    const Backend& bd = backend();
    width = 0;
    height = 0;
    if (!ours(window)) return;
    if (bd.fills_desktop) {
        width = bd.width;
        height = bd.height;
        return;
    }
    SDL_GetWindowSize(window->sdl, &width, &height);
}

void frame_size_in_pixels(Window* window, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    if (ours(window)) frame_pixels(width, height);
}

bool change_display_mode(int32_t width, int32_t height) {
    Backend& bd = backend();
    if (!bd.window.sdl) return false;
    catch_ending_signals();
    bd.width = width;
    bd.height = height;
    find_monitor();
    // A mode switch is asked for only where it changes the display; the
    // game's own presentation is sharp and 4:3 everywhere else.
    if (desktop_may_switch_modes() && switch_mode(width, height)) return cover_desktop();
    cover_desktop();
    return false;
}

void restore_display_mode() {
    const Backend& bd = backend();
    if (bd.window.sdl && bd.display_held) leave_screen();
}

}  // namespace platform
