// What the X11 desktop needs beyond SDL: an error handler that cannot
// deadlock, the loss of the connection, another client's destruction of
// the window, window managers that come or go or are not there at all, the
// X server of a Wayland compositor, and monitors as RandR outputs or
// Xinerama heads with the primary one and the pointer. Under the Wayland
// driver only the choice of driver and the quiet start act here.
//
// Why Wayland needs no counterpart of the rest: a protocol error or a
// compositor that goes away ends the connection, and SDL then reports the
// system's close request (a compositor killed under the game ends it with
// exit code 1); no client can destroy another's surface; the compositor is
// the window manager, there before any client and acting on every
// full-screen request; it tells the size it gives the window, and there
// are no global positions to check against; a mode switch there is a
// scaled window, so none is asked for.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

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
// SDL shows its message box from a child process of its own, which shares
// this handler; that child, with SDL's threads left behind in the parent,
// could wait for ever in the way out, so it leaves at once.
const pid_t game_process = getpid();

int lose_connection(Display* display) {
    if (getpid() != game_process) _exit(1);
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

// The drivers that show a window, in the order that fits the session: the
// compositor wherever one is named, also where its X server is named too
// (a compositor that scales windows scales its X clients' pictures, blurred
// or doubled, and gives the native ones the screen's own pixels), an X
// server where that is all there is. SDL never settles on a driver outside
// the list (its offscreen one shows nothing), so a session with neither
// fails the step that needs a window.
const char* desktop_drivers(bool& retry) {
    const bool x = named("DISPLAY");
    const bool wayland = named("WAYLAND_DISPLAY");
    retry = x || wayland;
    if (x && wayland) return "wayland,x11";
    if (wayland) return "wayland";
    if (x) return "x11";
    // A compositor may still listen under its default name, but only where
    // the session has a runtime folder for it.
    return named("XDG_RUNTIME_DIR") ? "x11,wayland" : "x11";
}

void desktop_before_video() {
    if (named("DISPLAY")) watch_x_errors();
}

namespace {

// libdecor, which SDL starts on Wayland, says on standard error that it
// found no plugin where none is installed and falls back to no
// decorations, which is what the borderless full-screen window has anyway.
// Those two lines are held back while video starts; anything else said
// meanwhile passes on.
bool decoration_notice(const char* line) {
    return std::strncmp(line, "Couldn't open plugin directory", 30) == 0 ||
           std::strncmp(line, "No plugins found, falling back on no decorations", 48) == 0;
}

}  // namespace

bool desktop_init_video() {
    std::fflush(stderr);
    std::FILE* held = std::tmpfile();
    const int saved = held ? dup(STDERR_FILENO) : -1;
    if (saved < 0 || dup2(fileno(held), STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        if (held) std::fclose(held);
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(held);
    char line[512];
    while (std::fgets(line, sizeof line, held))
        if (!decoration_notice(line)) std::fputs(line, stderr);
    std::fclose(held);
    std::fflush(stderr);
    return started;
}

namespace {

bool watching_screen = false;

// A change of the screen's size (a monitor's mode changed, one plugged in
// or out) shows as the root window's configuration. RandR's own events on
// the root do not come through SDL's queue, and the root's mask keeps what
// SDL asked for on it.
void watch_screen_changes(Display* display) {
    watching_screen = true;
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes)) return;
    XSelectInput(display, root, attributes.your_event_mask | StructureNotifyMask);
}

}  // namespace

void desktop_after_video() {
    if (!backend().x11) return;
    watch_x_errors();
    // A window destroyed by another client, or taken in by a window
    // manager, shows only as an X event; so do the screen's changes, which
    // are watched once the window gives the connection away.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

// The GL vendor library exports every entry point.
bool desktop_load_gl() { return true; }

namespace {

// GLX through its addresses, so that no GLX header meets SDL's GL names;
// SDL draws on the X window itself, which is the GLX drawable.
using CopySubBuffer = void (*)(Display* display, XID drawable, int x, int y, int width, int height);
CopySubBuffer copy_sub_buffer = nullptr;

}  // namespace

// Mesa's software renderer, for one, sends the whole window to the X
// server at every swap, but copies a part of the back buffer alone where
// asked (GLX_MESA_copy_sub_buffer).
bool desktop_can_present_part() {
    static bool looked = false;
    if (!looked && backend().x11 && backend().current) {
        looked = true;
        using QueryExtensions = const char* (*)(Display * display, int screen);
        using CurrentDisplay = Display* (*)();
        const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
        const auto current = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
        Display* display = query && current ? current() : nullptr;
        const char* extensions = display ? query(display, DefaultScreen(display)) : nullptr;
        if (extensions && std::strstr(extensions, "GLX_MESA_copy_sub_buffer"))
            copy_sub_buffer = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    }
    return copy_sub_buffer != nullptr;
}

// The copy flushes the blit before it.
void desktop_present_part(int x, int y, int width, int height) {
    SDL_SysWMinfo info;
    if (!copy_sub_buffer || !x11_info(info)) return;
    copy_sub_buffer(info.info.x11.display, info.info.x11.window, x, y, width, height);
}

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

// RandR 1.5 lists monitors with their names and the primary one; where
// Xinerama joins X screens there is no RandR, and its heads are the
// monitors, with no primary and no names.
bool desktop_monitors(std::vector<Monitor>& monitors, int32_t& primary, Pointer& pointer) {
    SDL_SysWMinfo info;
    if (!backend().x11 || !x11_info(info)) return false;
    Display* display = info.info.x11.display;
    const ::Window root = DefaultRootWindow(display);
    if (!watching_screen) watch_screen_changes(display);
    int major = 0;
    int minor = 0;
    int count = 0;
    int event_base = 0;
    int error_base = 0;
    if (XRRQueryExtension(display, &event_base, &error_base) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || minor >= 5)) {
        if (XRRMonitorInfo* list = XRRGetMonitors(display, root, True, &count)) {
            for (int i = 0; i < count; ++i) {
                char* name = list[i].name != None ? XGetAtomName(display, list[i].name) : nullptr;
                monitors.push_back({{list[i].x, list[i].y, list[i].width, list[i].height}, name ? name : ""});
                if (name) XFree(name);
                if (list[i].primary) primary = i;
            }
            XRRFreeMonitors(list);
        }
    } else if (XineramaIsActive(display)) {
        if (XineramaScreenInfo* heads = XineramaQueryScreens(display, &count)) {
            for (int i = 0; i < count; ++i)
                monitors.push_back({{heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height}, ""});
            XFree(heads);
        }
    }
    if (monitors.empty()) return false;
    ::Window root_back = 0;
    ::Window child = 0;
    int window_x = 0;
    int window_y = 0;
    unsigned int buttons = 0;
    pointer.known = XQueryPointer(display, root, &root_back, &child, &pointer.x, &pointer.y, &window_x, &window_y,
                                  &buttons) == True;
    return true;
}

namespace {

// The opener started last, until it has been waited for.
pid_t opener = 0;

void reap_opener() {
    if (opener > 0 && waitpid(opener, nullptr, WNOHANG) != 0) opener = 0;
}

}  // namespace

// SDL's own opener reports success whatever happens, even where no
// xdg-open is installed. xdg-open ends at once with a failure where it
// finds no browser; where one starts, xdg-open may wait for it to end, so
// after a second of no answer the address counts as opened.
bool desktop_open_address(const std::string& address) {
    reap_opener();
    char program[] = "xdg-open";
    std::string argument = address;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, ::environ) != 0) return false;
    constexpr int waits = 100;
    const timespec pause{0, 10 * 1000 * 1000};
    for (int i = 0; i < waits; ++i) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR) return false;
        nanosleep(&pause, nullptr);
    }
    opener = child;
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
    if (x.type == ConfigureNotify && x.xconfigure.window == DefaultRootWindow(info.info.x11.display))
        return DesktopNews::ScreenChanged;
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
