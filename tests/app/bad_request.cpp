/*
 * Provokes X11 failures on demand, reaching the display and window beneath SDL through the handles
 * that SDL reports.
 */
#include "tests/app/bad_request.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

bool send_bad_request(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the structure, so it has to be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // No client holds this id, so mapping it is a BadWindow.
    XMapWindow(info.info.x11.display, static_cast<::Window>(0x1ffffff0));
    // Xlib buffers requests; the round trip brings the error in before returning.
    XSync(info.info.x11.display, False);
    return true;
}

bool destroy_from_another_client(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* other = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!other) return false;
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}
