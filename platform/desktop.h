// What this system's desktop needs beyond SDL: desktop_x11.cpp and
// signals_posix.cpp where the window system is X11 or Wayland,
// desktop_windows.cpp and signals_windows.cpp on Windows. On X11 systems
// the desktop functions act only while the X11 driver is in use.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/monitors.h"

namespace platform {

// Before video starts: the drivers to try in order (null for SDL's own
// choice), and whether a failure may be a desktop still starting; then
// anything that must be in place before SDL saves it.
const char* desktop_drivers(bool& retry);
void desktop_before_video();
// SDL's video start, with whatever the desktop's libraries say on the way
// that is no news to a player.
bool desktop_init_video();
// Once video has started with backend().x11 set.
void desktop_after_video();

// The framebuffer entry points, once the context is current.
bool desktop_load_gl();
// Whether a part of the window's back buffer can go to the screen alone,
// and sending it there (rows counted from the bottom, as GL counts them).
bool desktop_can_present_part();
void desktop_present_part(int x, int y, int width, int height);

// A switch of the display mode changes what the player sees: false where
// the mode would only be emulated (a compositor's X server).
bool desktop_may_switch_modes();
// Somebody acts on a full-screen request: false on X11 with no window
// manager, where SDL would wait for an answer that never comes.
bool desktop_manager_acts();
// Where the window really is, where SDL's own idea may lag behind.
bool desktop_window_on_screen(int& x, int& y, int& width, int& height);

// The monitors as they are now, where the desktop knows more than SDL's
// displays (monitors SDL does not list, which one is primary, the
// pointer); false where SDL's displays say all there is to know.
bool desktop_monitors(std::vector<Monitor>& monitors, int32_t& primary, Pointer& pointer);

// Opens the address in the user's browser; false when nothing could.
bool desktop_open_address(const std::string& address);

// ScreenChanged: a monitor changed its size or place, came or went.
enum class DesktopNews { Nothing, WindowDestroyed, ManagerChanged, ScreenChanged };
// What an event of the desktop's own says about the window.
DesktopNews desktop_event(const SDL_Event& event);
// False when the window is known to be gone already (destroyed by another
// client): nothing may be drawn on it.
bool desktop_window_alive();
// The first unexpected error of the window system since the last call.
bool desktop_take_error(std::string& line);
// True once the connection to the window system is gone.
bool desktop_connection_lost();

// From now on the signals that end a session (SIGTERM, SIGINT, SIGHUP)
// are caught; each wakes SDL's wait with an event of type
// backend().wake_event.
void catch_ending_signals();
// True once for each arrival of such a signal.
bool take_ending_signal();

}  // namespace platform
