// What the files of the platform layer share with one another. Nothing
// outside platform/ includes this.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>

#include "platform/window.h"

namespace platform {

struct Window {
    SDL_Window* sdl = nullptr;
    // The size the game asked for, which it keeps seeing while the window
    // fills a desktop of another size.
    int32_t width = 0;
    int32_t height = 0;
    bool fills_desktop = false;
    bool switched = false;         // the display is in the game's mode
    bool has_shown = false;        // has shown on the screen: a reparenting is a window manager's late arrival
    int32_t reclaims = 0;          // full screen asked for again after the compositor gave another size
    bool manager_changed = false;  // a window manager came or went since the window showed
    // The drawable's size at the last swap.
    int32_t presented_width = 0;
    int32_t presented_height = 0;
};

struct DeviceContext {
    Window* window = nullptr;
};

// The framebuffer that frames are drawn into when the window's own buffer
// cannot take them (another depth or another size); its names belong to
// the context that made it.
struct Offscreen {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool failed = false;     // tried once and refused: not tried again
    bool stretched = false;  // no frame of the picture's size: the game's size, stretched
};

struct GLContext {
    SDL_GLContext sdl = nullptr;
    Offscreen offscreen;
    bool paced = false;  // the swap interval has been asked for
    int32_t swap_interval = 0;
};

// The one window and what is current on it.
extern WindowProc window_proc;
extern Window* the_window;
extern GLContext* current_context;

// video.cpp: the driver in use, once video has started.
bool x11_driver();

// test_window.cpp: a step that tests make fail on purpose.
enum class WindowStep;
bool failing(WindowStep step);

// window.cpp: the size frames are drawn at, the game's own while the
// window fills a desktop of another size.
void frame_size(const Window& window, int32_t& width, int32_t& height);

// context.cpp: the size frames are drawn at in pixels: the game's own
// where the drawable has that size, else the picture's rectangle on it,
// so that every edge is drawn at the screen's resolution.
void frame_pixels(const Window& window, int32_t& width, int32_t& height);
// The offscreen frame follows the frame's size; false when the frame needs
// it and cannot have it.
bool fit_offscreen();

// messages.cpp
// Signals, X errors and the loss of the display connection, from the
// start of video to the end of the process.
void watch_endings();
// Queues the close request, as another client's destruction of the
// window does; the window is gone for every call after it.
void window_lost(Window* window);
bool window_is_gone();
// The size message of the game's size.
Message size_message(Window* window);
// Tells the procedure the game's size again (the frame has a new size in
// pixels), which also draws the frame again.
void queue_size(Window* window);
// A signal that ends the game arrived (a message box stops waiting).
bool ending_signalled();
// The file descriptor that becomes readable when such a signal arrives.
int ending_signal_fd();
// Empties the queue and forgets the quit message (the test window).
void reset_messages();

// window.cpp: gives back a switched mode or full screen, if still held.
void give_back_display();
// Once the window has settled where it is: a window that has another size
// than the mode it was switched to fills the desktop instead, at the
// game's size; one that should fill the desktop and does not asks again,
// a few times at most.
void check_placement();
// The window moved or changed size: its placement is checked once it has
// settled, when the messages are next polled after a moment.
void placement_changed();
void check_placement_when_due();
// A window manager came or went: full screen, on top and focused again.
void reclaim_screen();

}  // namespace platform
