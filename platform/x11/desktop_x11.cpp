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
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/desktop.h"

namespace platform {

namespace {

// Xlib calls this with the connection in the middle of a request; any call
// that talks to that connection from here can wait for itself for ever.
// SDL's wait does not wake for an error, so an event does that.
int record_error(Display* display, XErrorEvent* error) {
    Backend& bd = backend();
    DesktopState& d = bd.desktop;
    if (!d.error_pending) {
        d.error_pending = true;
        d.error_display = display;
        d.error_code = error->error_code;
        d.error_request = error->request_code;
        d.error_minor = error->minor_code;
        d.error_resource = error->resourceid;
        SDL_Event wake{};
        wake.type = bd.process.wake_event;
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
int lose_connection(Display* display) {
    DesktopState& d = backend().desktop;
    if (getpid() != d.game_process) _exit(1);
    d.connection_lost = true;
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

// The connection and the window, where the X11 driver has them; every
// call below that talks to the server starts here.
struct X11 {
    Display* display = nullptr;
    ::Window window = 0;
    explicit operator bool() const { return display != nullptr; }
};

X11 x11() {
    const Backend& bd = backend();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!bd.x11 || !bd.window.sdl || !SDL_GetWindowWMInfo(bd.window.sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Newer servers name themselves with an extension; older ones (22.1) only
// through the names of their outputs, which SDL makes its display names.
bool server_is_xwayland() {
    const X11 x = x11();
    if (!x) return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (XQueryExtension(x.display, "XWAYLAND", &opcode, &event, &error)) return true;
    const char* name = SDL_GetDisplayName(std::max(0, SDL_GetWindowDisplayIndex(backend().window.sdl)));
    return name && std::strncmp(name, "XWAYLAND", 8) == 0;
}

// A window manager that follows the common desktop conventions names its
// own window on the root. Only the root is asked: a manager that died may
// leave a name behind whose window is gone, and asking that window would be
// an error of the game's.
bool window_manager_present() {
    const X11 x = x11();
    if (!x) return true;
    Display* display = x.display;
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

namespace {

// The drivers that show a window, in the order that fits the session: the
// compositor wherever one is named, also where its X server is named too
// (a compositor that scales windows scales its X clients' pictures, blurred
// or doubled, and gives the native ones the screen's own pixels), an X
// server where that is all there is. SDL never settles on a driver outside
// the list (its offscreen one shows nothing), so a session with neither
// fails the step that needs a window.
//
// libwayland looks for a compositor named by its socket's name only in the
// session's runtime folder, and where there is none it says so on
// standard error: such a name is not tried.
const char* drivers(bool& retry) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const bool runtime_folder = runtime && *runtime == '/';
    const bool x = named("DISPLAY");
    const bool wayland = named("WAYLAND_SOCKET") || (name && *name && (runtime_folder || *name == '/'));
    retry = x || wayland;
    if (x && wayland) return "wayland,x11";
    if (wayland) return "wayland";
    if (x) return "x11";
    // A compositor may still listen under its default name, but only where
    // the session has a runtime folder for it.
    return runtime_folder ? "x11,wayland" : "x11";
}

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

bool start_quietly(bool (*start)()) {
    std::fflush(stderr);
    std::FILE* held = std::tmpfile();
    const int saved = held ? dup(STDERR_FILENO) : -1;
    if (saved < 0 || dup2(fileno(held), STDERR_FILENO) < 0) {
        if (saved >= 0) close(saved);
        if (held) std::fclose(held);
        return start();
    }
    const bool started = start();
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

// A change of the screen's size (a monitor's mode changed, one plugged in
// or out) shows as the root window's configuration. RandR's own events on
// the root do not come through SDL's queue, and the root's mask keeps what
// SDL asked for on it.
//
// A monitor's mode changed where the screen keeps its size (another
// monitor spans it) shows only as RandR's own events, which come through
// SDL's queue once selected; the selection replaces SDL's own, which is
// kept in it.
void watch_screen_changes(Display* display) {
    DesktopState& d = backend().desktop;
    d.watching_screen = true;
    const ::Window root = DefaultRootWindow(display);
    int error_base = 0;
    if (XRRQueryExtension(display, &d.randr_event_base, &error_base))
        XRRSelectInput(display, root, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    else
        d.randr_event_base = -1;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, root, &attributes)) return;
    XSelectInput(display, root, attributes.your_event_mask | StructureNotifyMask);
}

bool init_video() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

bool driver_is_x11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

// A busy X server may refuse a connection for a moment (its queue of
// connections not yet accepted is full): where the game chooses the
// drivers, video start is tried again for a while.
bool desktop_start_video() {
    backend().desktop.game_process = getpid();
    if (named("DISPLAY")) watch_x_errors();
    bool started = false;
    if (std::getenv("SDL_VIDEODRIVER")) {
        started = start_quietly(init_video);
    } else {
        bool retry = false;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers(retry));
        constexpr int attempts = 40;
        constexpr Uint32 pause_ms = 50;
        for (int attempt = 1; !started; ++attempt) {
            started = start_quietly(init_video);
            if (started || attempt == attempts || !retry) break;
            SDL_Delay(pause_ms);
        }
    }
    if (!started || !driver_is_x11()) return started;
    watch_x_errors();
    // A window destroyed by another client, or taken in by a window
    // manager, shows only as an X event; so do the screen's changes, which
    // are watched once the window gives the connection away.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

// The GL vendor library exports every entry point.
void desktop_context_attributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

bool desktop_load_gl() { return true; }

namespace {

// GLX through its addresses, so that no GLX header meets SDL's GL names;
// SDL draws on the X window itself, which is the GLX drawable.
using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);

// Mesa's software renderer, for one, sends the whole window to the X
// server at every swap, but copies a part of the back buffer alone where
// asked (GLX_MESA_copy_sub_buffer).
CopySubBuffer find_copy_sub_buffer() {
    using QueryExtensions = const char* (*)(Display * display, int screen);
    using CurrentDisplay = Display* (*)();
    const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const auto current = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    Display* display = query && current ? current() : nullptr;
    const char* extensions = display ? query(display, DefaultScreen(display)) : nullptr;
    if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer")) return nullptr;
    return reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
}

}  // namespace

// The copy flushes the blit before it.
bool desktop_present_part(int x, int y, int width, int height) {
    Backend& bd = backend();
    DesktopState& d = bd.desktop;
    if (!d.looked_for_part && bd.x11 && bd.current) {
        d.looked_for_part = true;
        d.copy_sub_buffer = find_copy_sub_buffer();
    }
    const X11 x11_now = x11();
    if (!d.copy_sub_buffer || !x11_now) return false;
    d.copy_sub_buffer(x11_now.display, x11_now.window, x, y, width, height);
    return true;
}

// The X server of a Wayland compositor offers emulated modes whose outcome
// is the compositor's (one scales the window to the whole screen at the
// screen's aspect, others report success and change nothing), and on
// Wayland itself a mode is a scaled window too.
bool desktop_may_switch_modes() { return backend().x11 && !server_is_xwayland(); }

namespace {

// RandR 1.5: monitors with names, over outputs and their CRTCs.
bool randr_monitors(Display* display) {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    return XRRQueryExtension(display, &event_base, &error_base) && XRRQueryVersion(display, &major, &minor) &&
           (major > 1 || minor >= 5);
}

const XRRModeInfo* mode_info(const XRRScreenResources* resources, RRMode id) {
    for (int i = 0; i < resources->nmode; ++i)
        if (resources->modes[i].id == id) return &resources->modes[i];
    return nullptr;
}

double refresh(const XRRModeInfo& mode) {
    const double dots = static_cast<double>(mode.hTotal) * mode.vTotal;
    return dots > 0 ? static_cast<double>(mode.dotClock) / dots : 0;
}

bool has_crtc(const XRRScreenResources* resources, RRCrtc crtc) {
    for (int i = 0; i < resources->ncrtc; ++i)
        if (resources->crtcs[i] == crtc) return true;
    return false;
}

// A CRTC as the game found or left it: the mode it shows, where, turned how,
// on which outputs.
struct CrtcSetting {
    RRCrtc crtc = None;
    RRMode mode = None;
    int x = 0;
    int y = 0;
    Rotation rotation = RR_Rotate_0;
    int outputs = 0;
    RROutput output[8] = {};
};

// Mode ids are the server's for as long as it runs; a mode of a turned CRTC
// covers the screen across, which the game does not ask for.
bool upright(Rotation rotation) { return (rotation & (RR_Rotate_0 | RR_Rotate_180)) != 0; }

// The screen that holds every CRTC, with the one changed at its new mode's
// size, within the sizes the server takes.
bool screen_size_for(Display* display, const XRRScreenResources* resources, const CrtcSetting& changed,
                     const XRRModeInfo& mode, int& width, int& height) {
    const ::Window root = DefaultRootWindow(display);
    width = changed.x + static_cast<int>(mode.width);
    height = changed.y + static_cast<int>(mode.height);
    for (int i = 0; i < resources->ncrtc; ++i) {
        if (resources->crtcs[i] == changed.crtc) continue;
        XRRCrtcInfo* other = XRRGetCrtcInfo(display, const_cast<XRRScreenResources*>(resources), resources->crtcs[i]);
        if (!other) continue;
        if (other->mode != None) {
            width = std::max(width, other->x + static_cast<int>(other->width));
            height = std::max(height, other->y + static_cast<int>(other->height));
        }
        XRRFreeCrtcInfo(other);
    }
    int min_width = 0;
    int min_height = 0;
    int max_width = 0;
    int max_height = 0;
    if (!XRRGetScreenSizeRange(display, root, &min_width, &min_height, &max_width, &max_height)) return false;
    width = std::max(width, min_width);
    height = std::max(height, min_height);
    return width <= max_width && height <= max_height;
}

// Puts the CRTC in the setting, with the screen grown or shrunk to hold
// every CRTC, as a program that changes modes does: the screen first where
// the CRTC as it is fits the new size, else the CRTC first where it fits
// the old one, else the CRTC off in between. The server is held meanwhile,
// so that nobody sees the steps.
bool apply(Display* display, const CrtcSetting& setting, const XRRModeInfo& mode) {
    const ::Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources) return false;
    XRRCrtcInfo* now = has_crtc(resources, setting.crtc) ? XRRGetCrtcInfo(display, resources, setting.crtc) : nullptr;
    int width = 0;
    int height = 0;
    XWindowAttributes screen{};
    bool done = now && screen_size_for(display, resources, setting, mode, width, height) &&
                XGetWindowAttributes(display, root, &screen);
    if (done) {
        const int number = DefaultScreen(display);
        const bool resize = width != screen.width || height != screen.height;
        const bool fits_new =
            now->x + static_cast<int>(now->width) <= width && now->y + static_cast<int>(now->height) <= height;
        const bool fits_old = setting.x + static_cast<int>(mode.width) <= screen.width &&
                              setting.y + static_cast<int>(mode.height) <= screen.height;
        // The physical size keeps the screen's pixels per millimetre.
        const int mm_width = DisplayWidth(display, number) > 0
                                 ? width * DisplayWidthMM(display, number) / DisplayWidth(display, number)
                                 : 0;
        const int mm_height = DisplayHeight(display, number) > 0
                                  ? height * DisplayHeightMM(display, number) / DisplayHeight(display, number)
                                  : 0;
        RROutput outputs[8];
        std::copy(setting.output, setting.output + setting.outputs, outputs);
        XGrabServer(display);
        if (resize && !fits_new && !fits_old)
            done = XRRSetCrtcConfig(display, resources, setting.crtc, CurrentTime, 0, 0, None, RR_Rotate_0, nullptr,
                                    0) == Success;
        if (done && resize && (fits_new || !fits_old))
            XRRSetScreenSize(display, root, width, height, mm_width, mm_height);
        if (done)
            done = XRRSetCrtcConfig(display, resources, setting.crtc, CurrentTime, setting.x, setting.y, setting.mode,
                                    setting.rotation, outputs, setting.outputs) == Success;
        if (done && resize && !fits_new && fits_old)
            XRRSetScreenSize(display, root, width, height, mm_width, mm_height);
        XUngrabServer(display);
        XSync(display, False);
    }
    if (now) XRRFreeCrtcInfo(now);
    XRRFreeScreenResources(resources);
    return done;
}

// The CRTC that shows the monitor: of its first output.
bool monitor_crtc(Display* display, const XRRScreenResources* resources, const Monitor& monitor, CrtcSetting& found) {
    const ::Window root = DefaultRootWindow(display);
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(display, root, True, &count);
    if (!list) return false;
    RROutput output = None;
    for (int i = 0; i < count && output == None; ++i) {
        char* name = list[i].name != None ? XGetAtomName(display, list[i].name) : nullptr;
        const ScreenRect bounds{list[i].x, list[i].y, list[i].width, list[i].height};
        const bool same = monitor.name.empty() ? bounds == monitor.bounds : name && monitor.name == name;
        if (name) XFree(name);
        if (same && list[i].noutput > 0) output = list[i].outputs[0];
    }
    XRRFreeMonitors(list);
    if (output == None) return false;
    XRROutputInfo* info = XRRGetOutputInfo(display, const_cast<XRRScreenResources*>(resources), output);
    const RRCrtc crtc = info ? info->crtc : None;
    if (info) XRRFreeOutputInfo(info);
    if (crtc == None || !has_crtc(resources, crtc)) return false;
    XRRCrtcInfo* c = XRRGetCrtcInfo(display, const_cast<XRRScreenResources*>(resources), crtc);
    if (!c) return false;
    found.crtc = crtc;
    found.mode = c->mode;
    found.x = c->x;
    found.y = c->y;
    found.rotation = c->rotation;
    found.outputs = std::min(c->noutput, 8);
    std::copy(c->outputs, c->outputs + found.outputs, found.output);
    XRRFreeCrtcInfo(c);
    return found.mode != None;
}

CrtcSetting held_setting(RRMode mode) {
    const DesktopState& d = backend().desktop;
    CrtcSetting setting;
    setting.crtc = d.mode_crtc;
    setting.mode = mode;
    setting.x = d.mode_x;
    setting.y = d.mode_y;
    setting.rotation = d.mode_rotation;
    setting.outputs = d.mode_outputs;
    std::copy(d.mode_output, d.mode_output + d.mode_outputs, setting.output);
    return setting;
}

}  // namespace

// The game sets the mode on RandR itself rather than through SDL: SDL
// gives back at the end the mode it found at start, whatever the player
// chose meanwhile, and asks for the CRTC of a monitor switched off.
bool desktop_set_mode(const Monitor& monitor, int32_t width, int32_t height) {
    DesktopState& d = backend().desktop;
    const X11 x11_now = x11();
    if (d.mode_set || !x11_now || !randr_monitors(x11_now.display)) return false;
    Display* display = x11_now.display;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) return false;
    CrtcSetting setting;
    const XRRModeInfo* chosen = nullptr;
    if (monitor_crtc(display, resources, monitor, setting) && upright(setting.rotation)) {
        const XRRModeInfo* current = mode_info(resources, setting.mode);
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, setting.output[0]);
        // Of several modes of the size, the one nearest the monitor's refresh.
        for (int i = 0; output && current && i < output->nmode; ++i) {
            const XRRModeInfo* mode = mode_info(resources, output->modes[i]);
            if (!mode || static_cast<int32_t>(mode->width) != width || static_cast<int32_t>(mode->height) != height)
                continue;
            if (!chosen ||
                std::abs(refresh(*mode) - refresh(*current)) < std::abs(refresh(*chosen) - refresh(*current)))
                chosen = mode;
        }
        if (output) XRRFreeOutputInfo(output);
        // A monitor in that mode already has nothing to switch or give back.
        if (chosen && chosen->id == setting.mode) chosen = nullptr;
    }
    const RRMode before = setting.mode;
    bool done = false;
    if (chosen) {
        const XRRModeInfo mode = *chosen;
        setting.mode = mode.id;
        done = apply(display, setting, mode);
    }
    XRRFreeScreenResources(resources);
    if (!done) return false;
    d.mode_set = true;
    d.mode_crtc = setting.crtc;
    d.mode_game = setting.mode;
    d.mode_before = before;
    d.mode_x = setting.x;
    d.mode_y = setting.y;
    d.mode_rotation = setting.rotation;
    d.mode_outputs = setting.outputs;
    std::copy(setting.output, setting.output + setting.outputs, d.mode_output);
    return true;
}

bool desktop_mode_kept() {
    const DesktopState& d = backend().desktop;
    const X11 x11_now = x11();
    if (!d.mode_set || !x11_now) return false;
    Display* display = x11_now.display;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) return false;
    XRRCrtcInfo* c = has_crtc(resources, d.mode_crtc) ? XRRGetCrtcInfo(display, resources, d.mode_crtc) : nullptr;
    bool kept = c && c->mode == d.mode_game && c->x == d.mode_x && c->y == d.mode_y && c->rotation == d.mode_rotation &&
                c->noutput == d.mode_outputs;
    for (int i = 0; kept && i < d.mode_outputs; ++i) kept = c->outputs[i] == d.mode_output[i];
    if (c) XRRFreeCrtcInfo(c);
    XRRFreeScreenResources(resources);
    return kept;
}

void desktop_give_back_mode() {
    DesktopState& d = backend().desktop;
    const X11 x11_now = x11();
    if (d.mode_set && x11_now && desktop_mode_kept()) {
        Display* display = x11_now.display;
        if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display))) {
            const XRRModeInfo* before = mode_info(resources, d.mode_before);
            const XRRModeInfo mode = before ? *before : XRRModeInfo{};
            XRRFreeScreenResources(resources);
            if (before) apply(display, held_setting(d.mode_before), mode);
        }
    }
    d.mode_set = false;
}

// Without a window manager another program takes the keyboard with a
// focus of its own; nobody's focus (none, the root, the pointer's) leaves
// the game in front.
bool desktop_window_in_front() {
    const X11 x11_now = x11();
    if (!x11_now) return true;
    Display* display = x11_now.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, x11_now.window, &attributes)) return true;
    if (attributes.map_state != IsViewable) return false;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == x11_now.window || focus == None || focus == PointerRoot || focus == DefaultRootWindow(display);
}

// With nobody to act on it, SDL waits a tenth of a second for the request
// to take effect when the window shows; the bounds cover the screen
// already. A window manager that comes later is asked then.
bool desktop_manager_acts() { return !backend().x11 || window_manager_present(); }

// SDL's own idea lags behind a window manager's frame.
bool desktop_window_on_screen(int& x, int& y, int& width, int& height) {
    const X11 x11_now = x11();
    if (!x11_now) return false;
    Display* display = x11_now.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, x11_now.window, &attributes)) return false;
    ::Window child = 0;
    if (!XTranslateCoordinates(display, x11_now.window, attributes.root, 0, 0, &x, &y, &child)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

// RandR 1.5 lists monitors with their names and the primary one; where
// Xinerama joins X screens there is no RandR, and its heads are the
// monitors, with no primary and no names.
bool desktop_monitors(std::vector<Monitor>& monitors, int32_t& primary, Pointer& pointer) {
    const X11 x11_now = x11();
    if (!x11_now) return false;
    Display* display = x11_now.display;
    const ::Window root = DefaultRootWindow(display);
    if (!backend().desktop.watching_screen) watch_screen_changes(display);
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

// A window manager that starts late frames the window as an ordinary one;
// one that ends leaves it where its frame was. Both reparent the window.
DesktopNews desktop_event(const SDL_Event& event) {
    const SDL_SysWMmsg* message = event.syswm.msg;
    const X11 x11_now = x11();
    if (!message || message->subsystem != SDL_SYSWM_X11 || !x11_now) return DesktopNews::Nothing;
    const XEvent& x = message->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == x11_now.window) return DesktopNews::WindowDestroyed;
    if (x.type == ReparentNotify && x.xreparent.window == x11_now.window) return DesktopNews::ManagerChanged;
    if (x.type == ConfigureNotify && x.xconfigure.window == DefaultRootWindow(x11_now.display))
        return DesktopNews::ScreenChanged;
    const int randr = backend().desktop.randr_event_base;
    if (randr >= 0 && (x.type == randr + RRScreenChangeNotify || x.type == randr + RRNotify))
        return DesktopNews::ScreenChanged;
    const bool own = x.xany.window == x11_now.window;
    if (own && (x.type == FocusIn || x.type == FocusOut || x.type == MapNotify || x.type == UnmapNotify))
        return DesktopNews::FrontChanged;
    return DesktopNews::Nothing;
}

// Looks only at what the connection has received already, with no round
// trip: it catches a destruction reported before the swap, not one the
// server has yet to send; that one shows as an expected error and a close
// at the next poll.
bool desktop_window_alive() {
    const X11 x11_now = x11();
    if (!x11_now) return true;
    Display* display = x11_now.display;
    XEvent event;
    if (!XCheckTypedWindowEvent(display, x11_now.window, DestroyNotify, &event)) return true;
    XPutBackEvent(display, &event);
    return false;
}

// A signal first: an error that its close would only repeat is reported
// at the next call.
bool desktop_take_close(std::string& line) {
    line.clear();
    if (take_ending_signal()) return true;
    DesktopState& d = backend().desktop;
    if (!d.error_pending) return false;
    char text[160] = "";
    XGetErrorText(static_cast<Display*>(d.error_display), d.error_code, text, sizeof text);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "X error: %s in request %d.%d on resource 0x%lx", text, d.error_request,
                  d.error_minor, d.error_resource);
    line = buffer;
    d.error_pending = false;
    return true;
}

bool desktop_connection_lost() { return backend().desktop.connection_lost; }

}  // namespace platform
