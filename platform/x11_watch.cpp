#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/x11.h"

namespace platform {

namespace {

struct XError {
    bool pending = false;
    Display* display = nullptr;
    int code = 0;
    int request = 0;
    int minor = 0;
    XID resource = 0;
};
XError recorded;
bool connection_lost = false;

// Xlib calls this with the connection in the middle of a request; any call
// that talks to the server from here can wait for itself for ever.
int record_error(Display* display, XErrorEvent* error) {
    if (!recorded.pending)
        recorded = {true, display, error->error_code, error->request_code, error->minor_code, error->resourceid};
    return 0;
}

// Xlib ends the process when this returns, and what it prints itself
// depends on the error number it got; one line of the game's own instead.
// Nothing may talk to the server any more, not even on the way out.
int lose_connection(Display* display) {
    connection_lost = true;
    std::fprintf(stderr, "Lost the connection to the X server %s.\n", DisplayString(display));
    std::exit(1);
}

}  // namespace

void watch_x_errors() {
    XSetErrorHandler(record_error);
    XSetIOErrorHandler(lose_connection);
}

bool x_connection_lost() { return connection_lost; }

void forget_x_connection() { connection_lost = true; }

bool take_x_error(std::string& line) {
    if (!recorded.pending) return false;
    char text[160] = "";
    XGetErrorText(recorded.display, recorded.code, text, sizeof text);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "X error: %s in request %d.%d on resource 0x%lx", text, recorded.request,
                  recorded.minor, static_cast<unsigned long>(recorded.resource));
    line = buffer;
    recorded = XError{};
    return true;
}

namespace {

bool x11_info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

// The X event in the message when it is of that type and about the window
// itself (the first field after the common ones names the window for both
// structure events asked about here).
const XEvent* event_about(const SDL_SysWMmsg* message, SDL_Window* window, int type) {
    if (!message || message->subsystem != SDL_SYSWM_X11) return nullptr;
    const XEvent& event = message->msg.x11.event;
    if (event.type != type) return nullptr;
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return nullptr;
    const ::Window about = type == DestroyNotify ? event.xdestroywindow.window : event.xreparent.window;
    return about == info.info.x11.window ? &event : nullptr;
}

}  // namespace

bool window_destroyed(const SDL_SysWMmsg* message, SDL_Window* window) {
    return event_about(message, window, DestroyNotify) != nullptr;
}

bool window_reparented(const SDL_SysWMmsg* message, SDL_Window* window) {
    return event_about(message, window, ReparentNotify) != nullptr;
}

bool window_exists(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return true;
    Display* display = info.info.x11.display;
    XEvent event;
    if (!XCheckTypedWindowEvent(display, info.info.x11.window, DestroyNotify, &event)) return true;
    XPutBackEvent(display, &event);
    return false;
}

// Newer servers name themselves with an extension; older ones (22.1) only
// through the names of their outputs, which SDL makes its display names.
bool server_is_xwayland(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (XQueryExtension(info.info.x11.display, "XWAYLAND", &opcode, &event, &error)) return true;
    const char* name = SDL_GetDisplayName(std::max(0, SDL_GetWindowDisplayIndex(window)));
    return name && std::strncmp(name, "XWAYLAND", 8) == 0;
}

bool window_on_screen(SDL_Window* window, int& x, int& y, int& width, int& height) {
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &x, &y, &child)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

// A window manager that follows the common desktop conventions names its
// own window on the root. Only the root is asked: a manager that died may
// leave a name behind whose window is gone, and asking that window would be
// an error of the game's.
bool window_manager_present(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11_info(window, info)) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    const bool named = status == Success && type == XA_WINDOW && format == 32 && count == 1;
    if (data) XFree(data);
    return named;
}

}  // namespace platform
