#include "platform/window.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/presentation.h"
#include "platform/test_window.h"
#include "platform/x11.h"

namespace platform {

struct Window {
    SDL_Window* sdl = nullptr;
    // The size the game asked for, which it keeps seeing while the window
    // fills a desktop of another size.
    int32_t width = 0;
    int32_t height = 0;
    bool fills_desktop = false;
};

struct DeviceContext {
    Window* window = nullptr;
};

// The framebuffer that frames are drawn into when the window's own depth
// buffer is not 16 bits; its names belong to the context that made it.
struct Offscreen {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct GLContext {
    SDL_GLContext sdl = nullptr;
    Offscreen offscreen;
    bool paced = false;  // the swap interval has been asked for
    int32_t swap_interval = 0;
};

namespace {

WindowProc window_proc = nullptr;
Window* the_window = nullptr;
DeviceContext* live_dc = nullptr;
GLContext* live_context = nullptr;
GLContext* current_context = nullptr;
WindowStep failing_step = WindowStep::None;

std::deque<Message> queue;
bool quit_posted = false;
int32_t quit_code = 0;
// Another client destroyed the window; what fails on it from then on is
// expected.
bool window_gone = false;
volatile std::sig_atomic_t hangup_pending = 0;

PFNGLGENFRAMEBUFFERSPROC gen_framebuffers;
PFNGLBINDFRAMEBUFFERPROC bind_framebuffer;
PFNGLGENRENDERBUFFERSPROC gen_renderbuffers;
PFNGLBINDRENDERBUFFERPROC bind_renderbuffer;
PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage;
PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer;
PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status;
PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC get_attachment_parameter;
PFNGLBLITFRAMEBUFFERPROC blit_framebuffer;

bool failing(WindowStep step) { return failing_step == step; }

// Handles released already are refused, as the system refuses stale ones.
bool live(const DeviceContext* dc) { return dc && dc == live_dc; }

// Positions travel as the low and high 16 bits of one value, unsigned.
int32_t position(int32_t value) { return static_cast<int32_t>(static_cast<uint16_t>(value)); }

template <typename F>
bool load(F& function, const char* name) {
    function = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

// GLX hands out addresses for any name, so the context's own version or
// extension list decides whether framebuffer objects exist.
bool load_framebuffer_functions() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool core = version && version[0] >= '3' && version[0] <= '9';
    if (!core && !SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) return false;
    return load(gen_framebuffers, "glGenFramebuffers") && load(bind_framebuffer, "glBindFramebuffer") &&
           load(gen_renderbuffers, "glGenRenderbuffers") && load(bind_renderbuffer, "glBindRenderbuffer") &&
           load(renderbuffer_storage, "glRenderbufferStorage") &&
           load(framebuffer_renderbuffer, "glFramebufferRenderbuffer") &&
           load(check_framebuffer_status, "glCheckFramebufferStatus") &&
           load(get_attachment_parameter, "glGetFramebufferAttachmentParameteriv") &&
           load(blit_framebuffer, "glBlitFramebuffer");
}

Offscreen* current_offscreen() {
    if (!current_context || current_context->offscreen.framebuffer == 0) return nullptr;
    return &current_context->offscreen;
}

void size_offscreen(Offscreen& offscreen, int32_t width, int32_t height) {
    bind_renderbuffer(GL_RENDERBUFFER, offscreen.colour);
    renderbuffer_storage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    bind_renderbuffer(GL_RENDERBUFFER, offscreen.depth);
    renderbuffer_storage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    bind_renderbuffer(GL_RENDERBUFFER, 0);
    offscreen.width = width;
    offscreen.height = height;
}

// Framebuffer names are made once per context; a failure leaves the
// window's own buffer in use.
bool make_offscreen(Offscreen& offscreen, int32_t width, int32_t height) {
    if (!gen_framebuffers && !load_framebuffer_functions()) return false;
    gen_framebuffers(1, &offscreen.framebuffer);
    gen_renderbuffers(1, &offscreen.colour);
    gen_renderbuffers(1, &offscreen.depth);
    size_offscreen(offscreen, width, height);
    bind_framebuffer(GL_FRAMEBUFFER, offscreen.framebuffer);
    framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offscreen.colour);
    framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offscreen.depth);
    GLint depth = 0;
    get_attachment_parameter(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    if (check_framebuffer_status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || depth != 16) {
        bind_framebuffer(GL_FRAMEBUFFER, 0);
        offscreen.framebuffer = 0;
        return false;
    }
    return true;
}

// The size frames are drawn at: the game's own while the window fills a
// desktop of another size, else the window's.
void frame_size(const Window& window, int32_t& width, int32_t& height) {
    if (window.fills_desktop) {
        width = window.width;
        height = window.height;
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window.sdl, &w, &h);
    width = w;
    height = h;
}

// The offscreen frame follows the frame's size, as the window's own
// buffers would, and comes into use when the window's buffer has another
// size than the frame (a desktop of another size, or more pixels than
// points on a scaled desktop). False when the frame would need it and
// cannot have it.
bool fit_offscreen() {
    if (!current_context || !the_window) return true;
    int32_t width = 0;
    int32_t height = 0;
    frame_size(*the_window, width, height);
    if (width <= 0 || height <= 0) return true;
    Offscreen& offscreen = current_context->offscreen;
    if (offscreen.framebuffer == 0) {
        int drawable_width = 0;
        int drawable_height = 0;
        SDL_GL_GetDrawableSize(the_window->sdl, &drawable_width, &drawable_height);
        if (drawable_width == width && drawable_height == height) return true;
        return make_offscreen(offscreen, width, height);
    }
    if (width != offscreen.width || height != offscreen.height) size_offscreen(offscreen, width, height);
    return true;
}

// Pointer positions arrive in window points over the whole window; the game
// wants pixels of its frame. Outside the picture they land outside the
// frame, as positions outside a window do.
void pointer(Sint32 x, Sint32 y, Message& message) {
    int32_t frame_x = x;
    int32_t frame_y = y;
    if (the_window) {
        int window_width = 0;
        int window_height = 0;
        int screen_width = 0;
        int screen_height = 0;
        SDL_GetWindowSize(the_window->sdl, &window_width, &window_height);
        SDL_GL_GetDrawableSize(the_window->sdl, &screen_width, &screen_height);
        int32_t width = 0;
        int32_t height = 0;
        frame_size(*the_window, width, height);
        int32_t pixel_x = 0;
        int32_t pixel_y = 0;
        point_to_pixel(window_width, window_height, screen_width, screen_height, x, y, pixel_x, pixel_y);
        const ScreenRect rect = presentation_rect(screen_width, screen_height, width, height);
        screen_to_frame(rect, screen_height, width, height, pixel_x, pixel_y, frame_x, frame_y);
    }
    message.x = position(frame_x);
    message.y = position(frame_y);
}

// Pacing the swap to the display keeps a real GPU from drawing frames no
// screen shows; the loop itself still never waits. Adaptive where offered,
// else every refresh, else none.
void pace_swaps(GLContext& context) {
    if (context.paced) return;
    context.paced = true;
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    context.swap_interval = SDL_GL_GetSwapInterval();
}

// The game's key codes name letters by their upper-case character; the
// rest of the printable range is SDL's own.
uint32_t key_code(SDL_Keycode sym) {
    if (sym >= 'a' && sym <= 'z') return static_cast<uint32_t>(sym - 'a' + 'A');
    return static_cast<uint32_t>(sym);
}

Message close_message(Window* window) {
    Message close;
    close.window = window;
    close.kind = MessageKind::Close;
    return close;
}

void note_hangup(int) { hangup_pending = 1; }

// The terminal that started the game went away: the game closes as it does
// for SIGINT and SIGTERM, so the display mode is given back. Under nohup the
// signal stays ignored.
void watch_hangup() {
    struct sigaction current {};
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = note_hangup;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

bool decode(const SDL_Event& event, Message& message) {
    message.window = the_window;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        message.kind = event.type == SDL_KEYDOWN ? MessageKind::KeyDown : MessageKind::KeyUp;
        message.key = key_code(event.key.keysym.sym);
        return true;
    case SDL_MOUSEMOTION:
        message.kind = MessageKind::MouseMove;
        pointer(event.motion.x, event.motion.y, message);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.button.button == SDL_BUTTON_LEFT)
            message.kind = down ? MessageKind::LeftDown : MessageKind::LeftUp;
        else if (event.button.button == SDL_BUTTON_RIGHT)
            message.kind = down ? MessageKind::RightDown : MessageKind::RightUp;
        else
            return false;
        pointer(event.button.x, event.button.y, message);
        return true;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            fit_offscreen();
            message.kind = MessageKind::Size;
            message.x = event.window.data1;
            message.y = event.window.data2;
            if (the_window && the_window->fills_desktop) frame_size(*the_window, message.x, message.y);
            return true;
        }
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            message.kind = MessageKind::Close;
            return true;
        }
        return false;
    case SDL_QUIT:
        // The system asks the program to end (last window closed, a signal).
        message.kind = MessageKind::Close;
        return true;
    case SDL_SYSWMEVENT:
        // Drawing on a destroyed window only raises errors: close first.
        if (!the_window || !window_destroyed(event.syswm.msg, the_window->sdl)) return false;
        window_gone = true;
        message.kind = MessageKind::Close;
        return true;
    default:
        return false;
    }
}

// SDL ends each round of polling with a marker of its own, so a round is
// always drained to its end; stopping early would leave the marker in front
// of the next event and report an empty queue while one is waiting.
bool fill_queue(bool wait) {
    if (!queue.empty()) return true;
    SDL_Event event;
    auto take = [](const SDL_Event& e) {
        Message message;
        if (decode(e, message)) queue.push_back(message);
    };
    while (wait && queue.empty()) {
        if (!SDL_WaitEvent(&event)) return false;
        take(event);
    }
    while (SDL_PollEvent(&event)) take(event);
    if (hangup_pending) {
        hangup_pending = 0;
        queue.push_back(close_message(the_window));
    }
    // An X error the game did not expect ends it through the normal close,
    // with the error on standard error.
    std::string error;
    if (take_x_error(error) && !window_gone) {
        std::fprintf(stderr, "%s\n", error.c_str());
        queue.push_back(close_message(the_window));
    }
    return !queue.empty();
}

// The frame drawn at the game's own size is stretched over the largest
// centred rectangle of its aspect, between black bars. Drawing the scene at
// the screen's resolution instead would change the rasterisation of every
// edge and glyph, so the frame is stretched, with linear filtering.
void present_stretched(const Offscreen& offscreen, int32_t width, int32_t height) {
    const ScreenRect rect = presentation_rect(width, height, offscreen.width, offscreen.height);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    // GL counts rows from the bottom.
    const int32_t bottom = height - rect.y - rect.height;
    blit_framebuffer(0, 0, offscreen.width, offscreen.height, rect.x, bottom, rect.x + rect.width, bottom + rect.height,
                     GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

int32_t ignore_messages(Window*, const Message&) { return 0; }

struct TestWindow {
    Window* window = nullptr;
    DeviceContext* dc = nullptr;
    GLContext* context = nullptr;
} test_window;

// A busy X server may refuse a connection for a moment (its queue of
// connections not yet accepted is full), and SDL then quietly takes a driver
// that shows no window at all. Where a desktop is named and no driver was
// asked for, the window system's own drivers are tried again for a while.
bool start_video() {
    const char* x_display = std::getenv("DISPLAY");
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    const bool x = x_display && *x_display;
    const bool wayland = wayland_display && *wayland_display;
    if ((!x && !wayland) || std::getenv("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // Without a compositor to talk to, only X can show the window.
    if (!wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    constexpr int attempts = 40;
    constexpr Uint32 pause_ms = 50;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            const char* driver = SDL_GetCurrentVideoDriver();
            const bool shows = driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
            if (shows || attempt == attempts) return true;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        } else if (attempt == attempts) {
            return false;
        }
        SDL_Delay(pause_ms);
    }
}

}  // namespace

bool register_window_class(WindowProc proc) {
    if (failing(WindowStep::RegisterClass)) return false;
    // A click that focuses the window is still a click, and losing focus
    // must not minimise the full-screen window.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!start_video()) return false;
    // A window destroyed by another client shows only as an X event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) watch_x_errors();
    watch_hangup();
    window_proc = proc;
    return true;
}

Window* create_window(const char* caption, int32_t width, int32_t height) {
    if (failing(WindowStep::CreateWindow) || !window_proc) return nullptr;
    // The request: double-buffered RGBA, 16 colour bits, 16 depth bits,
    // nothing else. SDL fixes the format when it creates the window.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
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
    the_window = new Window{sdl, width, height};
    Message create;
    create.window = the_window;
    create.kind = MessageKind::Create;
    window_proc(the_window, create);
    return the_window;
}

void show_window(Window* window) {
    if (!window) return;
    SDL_ShowWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    SDL_SetWindowInputFocus(window->sdl);
    fit_offscreen();
    // Showing a window tells its procedure the size it was shown at.
    Message size;
    size.window = window;
    size.kind = MessageKind::Size;
    client_size(window, size.x, size.y);
    send_message(window, size);
}

DeviceContext* get_device_context(Window* window) {
    if (!window) return nullptr;
    live_dc = new DeviceContext{window};
    return live_dc;
}

GLContext* create_context(DeviceContext* dc) {
    if (failing(WindowStep::CreateContext) || !live(dc)) return nullptr;
    SDL_GLContext sdl = SDL_GL_CreateContext(dc->window->sdl);
    if (!sdl) return nullptr;
    // SDL makes a new context current at once; the caller decides that.
    SDL_GL_MakeCurrent(dc->window->sdl, nullptr);
    current_context = nullptr;
    live_context = new GLContext{sdl, {}};
    return live_context;
}

bool make_current(DeviceContext* dc, GLContext* context) {
    if (context && failing(WindowStep::MakeCurrent)) return false;
    if (!live(dc) || (context && context != live_context)) return false;
    if (SDL_GL_MakeCurrent(dc->window->sdl, context ? context->sdl : nullptr) != 0) return false;
    current_context = context;
    if (!context) return true;
    pace_swaps(*context);
    if (current_offscreen()) bind_framebuffer(GL_FRAMEBUFFER, current_context->offscreen.framebuffer);
    return true;
}

// SDL reports the format it obtained only through a current context.
bool choose_pixel_format(DeviceContext* dc) {
    if (failing(WindowStep::ChoosePixelFormat) || !live(dc) || !current_context) return false;
    int double_buffer = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &double_buffer);
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    return double_buffer == 1 && red > 0 && green > 0 && blue > 0 && red + green + blue + alpha >= 16;
}

bool set_pixel_format(DeviceContext* dc) {
    if (failing(WindowStep::SetPixelFormat) || !live(dc) || !current_context) return false;
    int window_depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &window_depth);
    if (window_depth == 16) return true;
    // Small depth offsets of the board must fall within one depth step, so
    // a deeper buffer than 16 bits would change what shows.
    if (!load_framebuffer_functions()) return false;
    int32_t width = 0;
    int32_t height = 0;
    frame_size(*dc->window, width, height);
    return make_offscreen(current_context->offscreen, width, height);
}

bool delete_context(GLContext* context) {
    if (!context || context != live_context) return false;
    if (current_context == context) current_context = nullptr;
    SDL_GL_DeleteContext(context->sdl);
    delete context;
    live_context = nullptr;
    return true;
}

void release_device_context(Window*, DeviceContext* dc) {
    if (!live(dc)) return;
    delete dc;
    live_dc = nullptr;
}

void client_size(Window* window, int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    if (window) frame_size(*window, width, height);
}

bool peek_message() { return quit_posted || fill_queue(false); }

bool get_message(Message& message) {
    // The quit message comes before any input still waiting, so nothing
    // is handled after the shutdown.
    if (quit_posted) {
        quit_posted = false;
        message = Message{};
        message.kind = MessageKind::Quit;
        message.x = quit_code;
        return false;
    }
    if (!fill_queue(true)) {
        message = Message{};
        message.kind = MessageKind::Quit;
        return false;
    }
    message = queue.front();
    queue.pop_front();
    return true;
}

int32_t dispatch_message(const Message& message) { return send_message(message.window, message); }

int32_t send_message(Window* window, const Message& message) {
    if (!window_proc) return 0;
    return window_proc(window, message);
}

void send_close(Window* window) { send_message(window, close_message(window)); }

void post_quit_message(int32_t exit_code) {
    quit_posted = true;
    quit_code = exit_code;
}

void swap_buffers(DeviceContext* dc) {
    if (!live(dc)) return;
    // GL that draws on a window gone since the last poll reads its size
    // back from a failed request and can stall on a frame of any size.
    if (!window_gone && !window_exists(dc->window->sdl)) {
        window_gone = true;
        queue.push_back(close_message(dc->window));
    }
    if (window_gone) return;
    if (Offscreen* offscreen = current_offscreen()) {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(dc->window->sdl, &width, &height);
        bind_framebuffer(GL_READ_FRAMEBUFFER, offscreen->framebuffer);
        bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
        if (width == offscreen->width && height == offscreen->height) {
            blit_framebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else {
            present_stretched(*offscreen, width, height);
        }
        SDL_GL_SwapWindow(dc->window->sdl);
        bind_framebuffer(GL_FRAMEBUFFER, offscreen->framebuffer);
        return;
    }
    SDL_GL_SwapWindow(dc->window->sdl);
}

std::vector<uint8_t> read_pixels(int32_t x, int32_t y, int32_t width, int32_t height) {
    std::vector<uint8_t> pixels;
    if (!current_context || width <= 0 || height <= 0) return pixels;
    int32_t frame_height = 0;
    if (Offscreen* offscreen = current_offscreen()) {
        frame_height = offscreen->height;
    } else {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(the_window->sdl, &w, &h);
        frame_height = h;
        glReadBuffer(GL_BACK);
    }
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    std::vector<uint8_t> rows(pixels.size());
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, frame_height - y - height, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // GL counts rows from the bottom.
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int32_t row = 0; row < height; ++row)
        std::copy_n(rows.begin() + static_cast<ptrdiff_t>(row * stride), stride,
                    pixels.begin() + static_cast<ptrdiff_t>((height - 1 - row) * stride));
    return pixels;
}

int32_t swap_interval() { return current_context ? current_context->swap_interval : 0; }

int32_t depth_bits() {
    if (current_offscreen()) return 16;
    if (!current_context) return 0;
    int depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    return depth;
}

namespace {

bool switch_mode(Window& window, int32_t width, int32_t height) {
    const int display = SDL_GetWindowDisplayIndex(window.sdl);
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    if (display < 0 || !SDL_GetClosestDisplayMode(display, &wanted, &closest)) return false;
    if (closest.w != width || closest.h != height) return false;
    if (SDL_SetWindowDisplayMode(window.sdl, &closest) != 0) return false;
    return SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN) == 0;
}

}  // namespace

bool change_display_mode(int32_t width, int32_t height) {
    if (!the_window) return false;
    if (switch_mode(*the_window, width, height)) return true;
    // The game keeps its size; the presentation stretches it over the screen.
    Window& window = *the_window;
    window.width = width;
    window.height = height;
    // Without a window manager nobody acts on the full-screen request, so
    // the window is also given the display's bounds itself.
    const int display = SDL_GetWindowDisplayIndex(window.sdl);
    SDL_Rect bounds{};
    bool covered = false;
    if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
        SDL_SetWindowPosition(window.sdl, bounds.x, bounds.y);
        SDL_SetWindowSize(window.sdl, bounds.w, bounds.h);
        covered = true;
    }
    if (SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) covered = true;
    window.fills_desktop = covered;
    // Without a frame to stretch, the game stays in its window at the top left.
    if (covered && !fit_offscreen()) restore_display_mode();
    return false;
}

// Leaving either kind of full screen gives the desktop its own mode back;
// a window that filled the desktop returns to the game's size.
void restore_display_mode() {
    if (!the_window) return;
    Window& window = *the_window;
    SDL_SetWindowFullscreen(window.sdl, 0);
    if (window.fills_desktop) {
        window.fills_desktop = false;
        SDL_SetWindowSize(window.sdl, window.width, window.height);
    }
}

void fail_step(WindowStep step) { failing_step = step; }

DeviceContext* open_test_window() {
    close_test_window();
    if (!register_window_class(ignore_messages)) return nullptr;
    TestWindow& t = test_window;
    t.window = create_window("The Zemb - Dudovado Dozuruv", 800, 600);
    if (!t.window) return nullptr;
    t.dc = get_device_context(t.window);
    t.context = create_context(t.dc);
    if (!t.context || !make_current(t.dc, t.context) || !choose_pixel_format(t.dc) || !set_pixel_format(t.dc))
        return nullptr;
    show_window(t.window);
    return t.dc;
}

void close_test_window() {
    TestWindow& t = test_window;
    if (t.context) {
        make_current(t.dc, nullptr);
        delete_context(t.context);
    }
    if (t.dc) release_device_context(t.window, t.dc);
    if (t.window) {
        SDL_DestroyWindow(t.window->sdl);
        if (the_window == t.window) the_window = nullptr;
        delete t.window;
    }
    t = TestWindow{};
    queue.clear();
    quit_posted = false;
    window_gone = false;
}

}  // namespace platform
