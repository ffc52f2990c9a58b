// What the platform layer does on X11 beside SDL: its own error handler,
// noticing that another client destroyed the window or that a window
// manager came or went, and a message box drawn with the one font every X
// server has. No X11 types leak out, so
// the files that include this need not see the X11 headers and their
// macros.
#pragma once

#include <string>

struct SDL_SysWMmsg;
struct SDL_Window;

namespace platform {

// Replaces SDL's handler, which talks to the server from inside the error
// path and can deadlock there. Errors are only recorded from then on. The
// loss of the connection ends the game with one line on standard error.
void watch_x_errors();
// True once the connection has been lost: nothing may use it any more.
bool x_connection_lost();
// The process must leave the connection alone from now on: a child that
// shares its socket.
void forget_x_connection();
// The first error recorded since the last call, as one line of text.
bool take_x_error(std::string& line);

// True when the event says that the window itself was destroyed.
bool window_destroyed(const SDL_SysWMmsg* message, SDL_Window* window);
// True when a window manager took the window in (or gave it back to the
// root at its end): one that came or went while the game runs.
bool window_reparented(const SDL_SysWMmsg* message, SDL_Window* window);
// Where the window really is on the screen, asked of the server: SDL's
// own idea lags behind a window manager's frame.
bool window_on_screen(SDL_Window* window, int& x, int& y, int& width, int& height);
// True when a window manager runs on the window's screen.
bool window_manager_present(SDL_Window* window);
// True on the X server of a Wayland compositor.
bool server_is_xwayland(SDL_Window* window);

// False when the connection has received the window's destruction already
// (its event stays queued). No round trip: what the server has not sent
// yet is not seen.
bool window_exists(SDL_Window* window);

// Modal until dismissed by OK, Return, Escape or the window manager's
// close, or destroyed by another client. Draws one line of Latin-1 in the
// server's "fixed" font. False when no X display can be opened.
bool show_x11_message_box(const std::string& text, const std::string& caption, bool error_icon);

}  // namespace platform
