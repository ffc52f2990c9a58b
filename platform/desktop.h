// What this system's desktop needs beyond SDL: x11/desktop_x11.cpp and
// posix/signals_posix.cpp where the window system is X11 or Wayland,
// windows/desktop_windows.cpp and windows/signals_windows.cpp on Windows,
// emscripten/desktop_emscripten.cpp in the browser. Each call says what the
// shared code does with its answer, so that a system with nothing to add
// answers plainly. On X11 systems the calls act only while the X11 driver
// is in use, except where told.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/monitors.h"

namespace platform {

// Starts SDL's video on the drivers that fit the session (all of them,
// also Wayland), with whatever the desktop needs in place before and after.
bool desktop_start_video();

// The kind of GL context the desktop offers, asked for before the window
// is made: the compatibility profile, or OpenGL ES where that is all there
// is.
void desktop_context_attributes();

// The framebuffer entry points, once the context is current.
bool desktop_load_gl();
// Sends that part of the window's back buffer to the screen alone (rows
// counted from the bottom, as GL counts them); false where the desktop
// cannot, and the whole frame is swapped instead.
bool desktop_present_part(int x, int y, int width, int height);

// A switch of the display mode changes what the player sees: false where
// the mode would only be emulated or scaled, or where the game's own
// presentation is the better picture.
bool desktop_may_switch_modes();
// The game's monitor switched to the mode of exactly width x height by
// the desktop itself, remembering what it showed before: false where that
// cannot be had (no such mode, no way to set one), and the game fills the
// desktop at its own mode instead.
bool desktop_set_mode(const Monitor& monitor, int32_t width, int32_t height);
// Whether the monitor still shows the mode set: false once the desktop has
// changed it (another mode, a rotation, the monitor switched off), and then
// nothing is given back.
bool desktop_mode_kept();
// Puts back what the monitor showed before the mode was set, where it
// still shows that mode; forgets the mode either way.
void desktop_give_back_mode();
// The game's window is shown and nobody else has the keyboard: the player
// has not turned to another program nor minimised the game.
bool desktop_window_in_front();
// Somebody acts on a full-screen request: false on X11 with no window
// manager, where SDL would wait for an answer that never comes.
bool desktop_manager_acts();
// Where the window really is; false where SDL's own idea is right.
bool desktop_window_on_screen(int& x, int& y, int& width, int& height);
// The monitors as they are now, where the desktop knows more than SDL's
// displays (monitors SDL does not list, which one is primary, the
// pointer); false where SDL's displays say all there is to know.
bool desktop_monitors(std::vector<Monitor>& monitors, int32_t& primary, Pointer& pointer);

// ScreenChanged: a monitor changed its size, mode or place, came or went.
// FrontChanged: the window got or lost the keyboard, or was shown or hidden.
enum class DesktopNews { Nothing, WindowDestroyed, ManagerChanged, ScreenChanged, FrontChanged };
// What an event of the desktop's own says about the window.
DesktopNews desktop_event(const SDL_Event& event);
// False when the window is known to be gone already (destroyed by another
// client): nothing may be drawn on it.
bool desktop_window_alive();
// True once for each close the desktop asks for outside SDL's queue: an
// ending signal (line left empty), or the first unexpected error of the
// window system since the last call (line says which).
bool desktop_take_close(std::string& line);
// True once the connection to the window system is gone: nothing may talk
// to it, not even on the way out.
bool desktop_connection_lost();

// From now on the signals that end a session (SIGTERM, SIGINT, SIGHUP)
// are caught; each wakes SDL's wait with an event of type
// backend().process.wake_event and is taken by desktop_take_close.
void catch_ending_signals();
// True once for each arrival of such a signal.
bool take_ending_signal();

}  // namespace platform
