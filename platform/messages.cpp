// SDL's events as the window's messages, the queue and the wait.
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/presentation.h"

namespace platform {

namespace {

// Positions travel as the low and high 16 bits of one value, unsigned.
int32_t position(int32_t value) { return static_cast<int32_t>(static_cast<uint16_t>(value)); }

// Pointer positions arrive in window points over the whole window; the game
// wants pixels of its frame. Outside the picture they land outside the
// frame, as positions outside a window do.
void pointer(Sint32 x, Sint32 y, Message& message) {
    const Backend& bd = backend();
    int32_t frame_x = x;
    int32_t frame_y = y;
    if (bd.window.sdl) {
        int window_width = 0;
        int window_height = 0;
        int drawable_width = 0;
        int drawable_height = 0;
        SDL_GetWindowSize(bd.window.sdl, &window_width, &window_height);
        SDL_GL_GetDrawableSize(bd.window.sdl, &drawable_width, &drawable_height);
        int32_t width = 0;
        int32_t height = 0;
        client_size(message.window, width, height);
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

MessageKind button_kind(const SDL_MouseButtonEvent& button, bool& known) {
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    known = button.button == SDL_BUTTON_LEFT || button.button == SDL_BUTTON_RIGHT;
    if (button.button == SDL_BUTTON_LEFT) return down ? MessageKind::LeftDown : MessageKind::LeftUp;
    return down ? MessageKind::RightDown : MessageKind::RightUp;
}

// Only what the game or its picture depends on becomes a message.
bool decode(const SDL_Event& event, DesktopNews news, Message& message) {
    Backend& bd = backend();
    message.window = &bd.window;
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
        bool known = false;
        message.kind = button_kind(event.button, known);
        if (!known) return false;
        pointer(event.button.x, event.button.y, message);
        return true;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            message.kind = MessageKind::Size;
            message.x = event.window.data1;
            message.y = event.window.data2;
            if (bd.fills_desktop) client_size(message.window, message.x, message.y);
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            message.kind = MessageKind::Close;
            return true;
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
        if (bd.window_gone) return false;
        if (news == DesktopNews::ManagerChanged && bd.has_shown) {
            message.kind = MessageKind::Paint;
            return true;
        }
        // Drawing on a destroyed window only raises errors: close first.
        if (news != DesktopNews::WindowDestroyed) return false;
        bd.window_gone = true;
        bd.gone_reported = true;
        message.kind = MessageKind::Close;
        return true;
    default:
        return false;
    }
}

void take(const SDL_Event& event) {
    const DesktopNews news = event.type == SDL_SYSWMEVENT ? desktop_event(event) : DesktopNews::Nothing;
    follow_window_event(event, news);
    Message message;
    if (decode(event, news, message)) backend().queue.push_back(message);
}

void queue_close() {
    Backend& bd = backend();
    Message close;
    close.window = &bd.window;
    close.kind = MessageKind::Close;
    bd.queue.push_back(close);
}

// SDL ends each round of polling with a marker of its own, so a round is
// always drained to its end; stopping early would leave the marker in front
// of the next event and report an empty queue while one is waiting.
bool fill_queue() {
    Backend& bd = backend();
    if (!bd.queue.empty()) return true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) take(event);
    check_placement_when_due();
    while (SDL_PollEvent(&event)) take(event);
    if (take_ending_signal()) queue_close();
    if (bd.redraw_due) {
        bd.redraw_due = false;
        Message paint;
        paint.window = &bd.window;
        paint.kind = MessageKind::Paint;
        bd.queue.push_back(paint);
    }
    // Found gone at a swap, before its destruction arrived as an event.
    if (bd.window_gone && !bd.gone_reported) {
        bd.gone_reported = true;
        queue_close();
    }
    // An error the game did not expect ends it through the normal close,
    // with the error on standard error.
    std::string error;
    if (desktop_take_error(error) && !bd.window_gone) {
        std::fprintf(stderr, "%s\n", error.c_str());
        queue_close();
    }
    return !bd.queue.empty();
}

}  // namespace

bool peek_message() { return backend().quit_posted || fill_queue(); }

// Every way the game is woken arrives as an event: input, the window's
// own, the ending signals and the window system's errors. Only a pending
// look at the placement bounds the wait.
void wait_message() {
    while (!peek_message()) {
        SDL_Event event;
        const Uint32 placement = placement_wait_ms();
        const int got = placement ? SDL_WaitEventTimeout(&event, static_cast<int>(placement)) : SDL_WaitEvent(&event);
        if (got) take(event);
    }
}

bool get_message(Message& message) {
    Backend& bd = backend();
    // The quit message comes before any input still waiting, so nothing
    // is handled after the shutdown.
    if (bd.quit_posted) {
        bd.quit_posted = false;
        message = Message{};
        message.window = &bd.window;
        message.kind = MessageKind::Quit;
        message.x = bd.quit_code;
        // The loop ends here, also when no close gave the display back (a
        // failed set-up step posts the quit message before the switch).
        if (bd.display_held) restore_display_mode();
        return false;
    }
    wait_message();
    if (bd.quit_posted) return get_message(message);
    message = bd.queue.front();
    bd.queue.pop_front();
    return true;
}

int32_t dispatch_message(const Message& message) {
    const Backend& bd = backend();
    return bd.proc ? bd.proc(message.window, message) : 0;
}

void send_close(Window* window) {
    Message close;
    close.window = window;
    close.kind = MessageKind::Close;
    dispatch_message(close);
}

void post_quit_message(int32_t exit_code) {
    Backend& bd = backend();
    bd.quit_posted = true;
    bd.quit_code = exit_code;
}

}  // namespace platform
