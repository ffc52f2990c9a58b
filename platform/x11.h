// What the platform layer does on X11 beside SDL: its own error handler,
// noticing that another client destroyed the window, and a message box
// drawn with the one font every X server has. No X11 types leak out, so
// the files that include this need not see the X11 headers and their
// macros.
#pragma once

#include <string>

struct SDL_SysWMmsg;
struct SDL_Window;

namespace platform {

// Replaces SDL's handler, which talks to the server from inside the error
// path and can deadlock there. Errors are only recorded from then on.
void watch_x_errors();
// The first error recorded since the last call, as one line of text.
bool take_x_error(std::string& line);

// True when the event says that the window itself was destroyed.
bool window_destroyed(const SDL_SysWMmsg* message, SDL_Window* window);
// One round trip: false when the server has destroyed the window (its
// event stays queued).
bool window_exists(SDL_Window* window);

// Modal until dismissed by OK, Return, Escape or the window manager's
// close. False when no X display can be opened.
bool show_x11_message_box(const std::string& text, const std::string& caption, bool error_icon);

}  // namespace platform
