// What the X11 desktop needs beyond SDL: an error handler that cannot
// deadlock, the loss of the connection, another client's destruction of
// the window, window managers that come or go or are not there at all, and
// the X server of a Wayland compositor. Under the Wayland driver nothing
// here acts.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/desktop.h"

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
// that talks to that connection from here can wait for itself for ever.
// SDL's wait does not wake for an error, so an event does that.
int record_error(Display* display, XErrorEvent* error) {
    if (!recorded.pending) {
        recorded = {true, display, error->error_code, error->request_code, error->minor_code, error->resourceid};
        SDL_Event wake{};
        wake.type = backend().wake_event;
        if (wake.type != 0) SDL_PushEvent(&wake);
    }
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

// SDL's handler talks to the server from inside the error path and can
// deadlock there; it is put back at SDL's start, and SDL puts back the one
// it found when it shuts down.
void watch_x_errors() {
    XSetErrorHandler(record_error);
    XSetIOErrorHandler(lose_connection);
}

bool x11_info(SDL_SysWMinfo& info) {
    SDL_Window* window = backend().window.sdl;
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Newer servers name themselves with an extension; older ones (22.1) only
// through the names of their outputs, which SDL makes its display names.
bool server_is_xwayland() {
    SDL_SysWMinfo info;
    if (!x11_info(info)) return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (XQueryExtension(info.info.x11.display, "XWAYLAND", &opcode, &event, &error)) return true;
    const char* name = SDL_GetDisplayName(std::max(0, SDL_GetWindowDisplayIndex(backend().window.sdl)));
    return name && std::strncmp(name, "XWAYLAND", 8) == 0;
}

// A window manager that follows the common desktop conventions names its
// own window on the root. Only the root is asked: a manager that died may
// leave a name behind whose window is gone, and asking that window would be
// an error of the game's.
bool window_manager_present() {
    SDL_SysWMinfo info;
    if (!x11_info(info)) return true;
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
    const bool present = status == Success && type == XA_WINDOW && format == 32 && count == 1;
    if (data) XFree(data);
    return present;
}

}  // namespace

// The drivers that show a window, in the order that fits the session: an
// X server where one is named (in a Wayland session that is the
// compositor's), the compositor itself where none is. SDL never settles on
// a driver outside the list (its offscreen one shows nothing), so a session
// with neither fails the step that needs a window.
const char* desktop_drivers(bool& retry) {
    const bool x = named("DISPLAY");
    const bool wayland = named("WAYLAND_DISPLAY");
    retry = x || wayland;
    if (x && wayland) return "x11,wayland";
    if (wayland) return "wayland";
    if (x) return "x11";
    // A compositor may still listen under its default name, but only where
    // the session has a runtime folder for it.
    return named("XDG_RUNTIME_DIR") ? "x11,wayland" : "x11";
}

void desktop_before_video() {
    if (named("DISPLAY")) watch_x_errors();
}

void desktop_after_video() {
    if (!backend().x11) return;
    watch_x_errors();
    // A window destroyed by another client, or taken in by a window
    // manager, shows only as an X event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// The GL vendor library exports every entry point.
bool desktop_load_gl() { return true; }

// The X server of a Wayland compositor offers emulated modes whose outcome
// is the compositor's (one scales the window to the whole screen at the
// screen's aspect, others report success and change nothing), and on
// Wayland itself a mode is a scaled window too.
bool desktop_may_switch_modes() { return backend().x11 && !server_is_xwayland(); }

// With nobody to act on it, SDL waits a tenth of a second for the request
// to take effect when the window shows; the bounds cover the screen
// already. A window manager that comes later is asked then.
bool desktop_manager_acts() { return !backend().x11 || window_manager_present(); }

// SDL's own idea lags behind a window manager's frame.
bool desktop_window_on_screen(int& x, int& y, int& width, int& height) {
    SDL_SysWMinfo info;
    if (!backend().x11 || !x11_info(info)) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &x, &y, &child)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

// A window manager that starts late frames the window as an ordinary one;
// one that ends leaves it where its frame was. Both reparent the window.
DesktopNews desktop_event(const SDL_Event& event) {
    const SDL_SysWMmsg* message = event.syswm.msg;
    SDL_SysWMinfo info;
    if (!message || message->subsystem != SDL_SYSWM_X11 || !x11_info(info)) return DesktopNews::Nothing;
    const XEvent& x = message->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == info.info.x11.window) return DesktopNews::WindowDestroyed;
    if (x.type == ReparentNotify && x.xreparent.window == info.info.x11.window) return DesktopNews::ManagerChanged;
    return DesktopNews::Nothing;
}

// Looks only at what the connection has received already, with no round
// trip: it catches a destruction reported before the swap, not one the
// server has yet to send; that one shows as an expected error and a close
// at the next poll.
bool desktop_window_alive() {
    SDL_SysWMinfo info;
    if (!backend().x11 || !x11_info(info)) return true;
    Display* display = info.info.x11.display;
    XEvent event;
    if (!XCheckTypedWindowEvent(display, info.info.x11.window, DestroyNotify, &event)) return true;
    XPutBackEvent(display, &event);
    return false;
}

bool desktop_take_error(std::string& line) {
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

bool desktop_connection_lost() { return connection_lost; }

}  // namespace platform
