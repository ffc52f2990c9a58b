#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/internal.h"
#include "platform/presentation.h"
#include "platform/x11.h"

namespace platform {

namespace {

std::deque<Message> queue;
bool quit_posted = false;
int32_t quit_code = 0;
// Another client destroyed the window; what fails on it from then on is
// expected.
bool window_gone = false;

volatile std::sig_atomic_t signal_pending = 0;
int signal_pipe[2] = {-1, -1};

// Only what is safe in a handler: a flag, and a byte that wakes whoever
// polls the pipe.
void note_signal(int) {
    const int saved = errno;
    signal_pending = 1;
    if (signal_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(signal_pipe[1], &byte, 1);
    }
    errno = saved;
}

// SIGTERM and SIGINT (the session ending, Ctrl-C) and SIGHUP (the terminal
// that started the game going away) all take the normal close, so the
// display mode is given back. A signal ignored already (nohup) stays so.
void watch_signals() {
    if (pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) signal_pipe[0] = signal_pipe[1] = -1;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = note_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

void drain_signal_pipe() {
    char bytes[16];
    while (signal_pipe[0] >= 0 && read(signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

// Positions travel as the low and high 16 bits of one value, unsigned.
int32_t position(int32_t value) { return static_cast<int32_t>(static_cast<uint16_t>(value)); }

// Pointer positions arrive in window points over the whole window; the game
// wants pixels of its frame. Outside the picture they land outside the
// frame, as positions outside a window do.
void pointer(Sint32 x, Sint32 y, Message& message) {
    int32_t frame_x = x;
    int32_t frame_y = y;
    if (the_window) {
        int window_width = 0;
        int window_height = 0;
        int drawable_width = 0;
        int drawable_height = 0;
        SDL_GetWindowSize(the_window->sdl, &window_width, &window_height);
        SDL_GL_GetDrawableSize(the_window->sdl, &drawable_width, &drawable_height);
        int32_t width = 0;
        int32_t height = 0;
        frame_size(*the_window, width, height);
        point_to_frame(window_width, window_height, drawable_width, drawable_height, width, height, x, y, frame_x,
                       frame_y);
    }
    message.x = position(frame_x);
    message.y = position(frame_y);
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
            // A compositor decides at once and tells the size it settled on;
            // a window manager on X may move the window through several.
            if (x11_driver())
                placement_changed();
            else
                check_placement();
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
        if (the_window && event.window.event == SDL_WINDOWEVENT_SHOWN) the_window->has_shown = true;
        if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_SHOWN)
            placement_changed();
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            message.kind = MessageKind::Paint;
            return true;
        default:
            return false;
        }
    case SDL_DISPLAYEVENT:
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        message.kind = MessageKind::Paint;
        return true;
    case SDL_QUIT:
        // The system asks the program to end (the last window closed).
        message.kind = MessageKind::Close;
        return true;
    case SDL_SYSWMEVENT:
        if (window_gone || !the_window) return false;
        // A window manager that starts late frames the window as an
        // ordinary one; one that ends leaves it where its frame was.
        // The reparenting of a window manager that was there first comes
        // before the window has ever shown; a late one hides the window,
        // takes it in and shows it again.
        if (the_window->has_shown && window_reparented(event.syswm.msg, the_window->sdl)) {
            the_window->reclaims = 0;
            the_window->manager_changed = true;
            placement_changed();
            message.kind = MessageKind::Paint;
            return true;
        }
        // Drawing on a destroyed window only raises errors: close first.
        // Once found gone (at a swap), the destruction is news to nobody.
        if (!window_destroyed(event.syswm.msg, the_window->sdl)) return false;
        window_gone = true;
        message.kind = MessageKind::Close;
        return true;
    default:
        return false;
    }
}

void take(const SDL_Event& event) {
    Message message;
    if (decode(event, message)) queue.push_back(message);
}

// SDL ends each round of polling with a marker of its own, so a round is
// always drained to its end; stopping early would leave the marker in front
// of the next event and report an empty queue while one is waiting.
bool fill_queue() {
    if (!queue.empty()) return true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) take(event);
    check_placement_when_due();
    while (SDL_PollEvent(&event)) take(event);
    if (signal_pending) {
        signal_pending = 0;
        drain_signal_pipe();
        queue.push_back(close_message(the_window));
    }
    // An X error the game did not expect ends it through the normal close,
    // with the error on standard error.
    std::string error;
    if (x11_driver() && take_x_error(error) && !window_gone) {
        std::fprintf(stderr, "%s\n", error.c_str());
        queue.push_back(close_message(the_window));
    }
    return !queue.empty();
}

}  // namespace

void watch_endings() {
    static bool watching_signals = false;
    if (!watching_signals) {
        watching_signals = true;
        watch_signals();
    }
    // Every start of video puts SDL's own X error handler in place again.
    if (x11_driver()) watch_x_errors();
}

Message size_message(Window* window) {
    Message size;
    size.window = window;
    size.kind = MessageKind::Size;
    client_size(window, size.x, size.y);
    return size;
}

void queue_size(Window* window) { queue.push_back(size_message(window)); }

void window_lost(Window* window) {
    if (window_gone) return;
    window_gone = true;
    queue.push_back(close_message(window));
}

bool window_is_gone() { return window_gone; }

bool ending_signalled() { return signal_pending != 0; }

int ending_signal_fd() { return signal_pipe[0]; }

void reset_messages() {
    queue.clear();
    quit_posted = false;
    window_gone = false;
}

bool peek_message() { return quit_posted || fill_queue(); }

// SDL's wait restarts its poll when a signal interrupts it, and nothing in
// a signal handler may touch SDL's queue, so the wait is bounded: an ending
// signal or an X error is seen within a tenth of a second, at the cost of
// ten empty wake-ups a second. Events, the connection's loss and another
// client's destruction of the window wake it at once.
void wait_message() {
    constexpr int bound_ms = 100;
    while (!peek_message()) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, bound_ms)) take(event);
    }
}

bool get_message(Message& message) {
    // The quit message comes before any input still waiting, so nothing
    // is handled after the shutdown.
    if (quit_posted) {
        quit_posted = false;
        message = Message{};
        message.kind = MessageKind::Quit;
        message.x = quit_code;
        // The loop ends here, also when no close gave the display back (a
        // failed set-up step posts the quit message before the switch).
        give_back_display();
        return false;
    }
    wait_message();
    if (quit_posted) return get_message(message);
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

}  // namespace platform
