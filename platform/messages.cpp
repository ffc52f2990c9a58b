// SDL's events as the window's messages, one at a time, and the wait.
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/presentation.h"

namespace platform {

namespace {

// A position is read as the low 16 bits of the system's value, unsigned,
// so one left of the window or above it is a large one.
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

bool take(const SDL_Event& event, Message& message) {
    const DesktopNews news = event.type == SDL_SYSWMEVENT ? desktop_event(event) : DesktopNews::Nothing;
    follow_window_event(event, news);
    message = Message{};
    return decode(event, news, message);
}

// SDL ends each round of polling with a marker of its own, and a round
// taken in several calls goes on where the last one stopped; false at the
// marker.
bool poll(Message& message) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (take(event, message)) return true;
    return false;
}

Message close_request() {
    Message close;
    close.window = &backend().window;
    close.kind = MessageKind::Close;
    return close;
}

// What the platform itself has to tell once SDL's queue is empty.
bool notice(Message& message) {
    Backend& bd = backend();
    // A frame that no longer shows on screen.
    if (bd.redraw_due) {
        bd.redraw_due = false;
        message = Message{};
        message.window = &bd.window;
        message.kind = MessageKind::Paint;
        return true;
    }
    // Found gone at a swap, before its destruction arrived as an event.
    if (bd.window_gone && !bd.gone_reported) {
        bd.gone_reported = true;
        message = close_request();
        return true;
    }
    // An ending signal, or an error the game did not expect, ends it
    // through the normal close, the error on standard error.
    std::string line;
    if (!desktop_take_close(line)) return false;
    if (bd.window_gone && !line.empty()) return false;
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
    message = close_request();
    return true;
}

}  // namespace

// Every way the game is woken arrives as an event: input, the window's
// own, the ending signals and the window system's errors. Only a pending
// look at the placement bounds the wait.
bool next_message(Message& message, bool wait) {
    for (;;) {
        if (poll(message)) return true;
        check_placement_when_due();
        // The marker may have stood before events that came meanwhile.
        if (poll(message) || notice(message)) return true;
        if (!wait) return false;
        SDL_Event event;
        const Uint32 placement = placement_wait_ms();
        const int got = placement ? SDL_WaitEventTimeout(&event, static_cast<int>(placement)) : SDL_WaitEvent(&event);
        if (got && take(event, message)) return true;
    }
}

}  // namespace platform
