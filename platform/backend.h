// The platform layer's one record of state, and the calls its files make
// of one another. Nothing outside platform/ (and the tests' probe of it)
// includes this.
//
// Who calls whom, top down; no file calls one above it (files on one line
// may call one another, never in a circle):
//   messages.cpp       events into messages, the wait
//   window.cpp         video, the window, the display mode, its placement
//   screen.cpp         taking the screen and giving it back
//   frame.cpp          the GL context, the offscreen frame, presenting it
//   desktop_*.cpp, signals_*.cpp   what this system needs beyond SDL
//   presentation.cpp, monitors.cpp, buffer_age.cpp   the picture's, the monitors' and the buffers' arithmetic
// The message boxes and the browser (message_box_*.cpp, open_address_*.cpp)
// are a library of their own, which tests replace.
#pragma once

#include <SDL.h>

#include <csignal>
#include <cstdint>

#include "platform/buffer_age.h"
#include "platform/desktop.h"
#include "platform/gl.h"
#include "platform/monitors.h"
#include "platform/window.h"

namespace platform {

struct Window {
    SDL_Window* sdl = nullptr;
};

// What frames are drawn and swapped on: the window's own surface, taken
// once and released at shutdown.
struct DeviceContext {
    bool taken = false;
};

struct Context {
    SDL_GLContext sdl = nullptr;
};

// The framebuffer that frames are drawn into when the window's own buffer
// cannot take them (another depth or another size); its names belong to
// the context.
struct Frame {
    GLuint framebuffer = 0;
    GLuint colour = 0;  // a texture, so that it can be drawn onto the window
    GLuint depth = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool refused = false;    // tried once and refused: not tried again
    bool stretched = false;  // no frame of the picture's size: the game's size, stretched
};

// The program that copies the frame onto the window by drawing it; made at
// the first copy, its names belong to the context.
struct FrameCopy {
    GLuint program = 0;
    GLuint corners = 0;   // the buffer of the quad's four corners
    bool failed = false;  // no program: the driver's blit copies instead
};

// EGL's calls for presenting a part (SDL's Wayland driver draws through
// EGL), looked up once per context; all null where the driver does not tell
// a buffer's age or take the changed part with the swap.
struct EglPresent {
    bool looked = false;
    void* (*current_display)() = nullptr;
    void* (*current_surface)(int32_t which) = nullptr;
    unsigned (*query_surface)(void* display, void* surface, int32_t attribute, int32_t* value) = nullptr;
    unsigned (*swap_with_damage)(void* display, void* surface, const int32_t* rects, int32_t count) = nullptr;
    // What each present changed of the frame on screen, in the window
    // buffer's pixels as GL counts them.
    PresentHistory history;
};

// What the desktop's own files keep (desktop_x11.cpp); the window
// system's handles as plain values, so that no system header is needed
// here. Unused where the desktop needs none of it.
struct DesktopState {
    // The first error of the window system not yet reported.
    bool error_pending = false;
    void* error_display = nullptr;
    int error_code = 0;
    int error_request = 0;
    int error_minor = 0;
    unsigned long error_resource = 0;
    bool connection_lost = false;
    int64_t game_process = 0;  // the game's own process, not a child of it
    bool watching_screen = false;
    bool looked_for_part = false;  // whether the driver copies a part of a buffer alone
    void (*copy_sub_buffer)(void* display, unsigned long drawable, int x, int y, int width, int height) = nullptr;
    int randr_event_base = -1;  // RandR's first event number, where the screen's changes are watched through it
    // The mode the game set on the CRTC of its monitor, and what the CRTC
    // showed before, as RandR's ids.
    bool mode_set = false;
    unsigned long mode_crtc = 0;
    unsigned long mode_game = 0;
    unsigned long mode_before = 0;
    int mode_x = 0;
    int mode_y = 0;
    unsigned short mode_rotation = 0;
    int mode_outputs = 0;
    unsigned long mode_output[8] = {};
};

// What is registered with the process once and outlives any window.
struct ProcessState {
    bool exit_registered = false;  // SDL's shutdown and the display's return at exit
    // Something outside SDL's queue wants a look: an ending signal, an
    // error of the window system.
    Uint32 wake_event = 0;
    bool signals_caught = false;
    volatile std::sig_atomic_t signal_arrived = 0;
    int wake_pipe[2] = {-1, -1};  // the signal handler's byte to the thread that wakes SDL
};

struct Backend {
    bool x11 = false;  // the X11 driver is in use

    Window window;  // sdl is null while there is none
    DeviceContext device_context;
    Context context;       // sdl is null while there is none
    bool current = false;  // the context is current on the window
    Frame frame;
    FrameCopy frame_copy;
    bool framebuffers_loaded = false;
    EglPresent egl;
    int32_t swap_interval = 0;
    bool swaps_paced = false;  // pacing is asked for after the first swap
    // The window buffer's size the driver has seen through a swap.
    int32_t buffer_width = 0;
    int32_t buffer_height = 0;
    // The frame on screen no longer shows the last one drawn (a buffer of a
    // stale size, an offscreen frame of a new size): a Paint is due.
    bool redraw_due = false;

    // The size the game asked for, which it keeps seeing while the window
    // fills a desktop of another size.
    int32_t width = 0;
    int32_t height = 0;
    bool fills_desktop = false;
    // The one monitor the game takes, chosen when it first takes the screen
    // and followed through the desktop's changes; the others stay the
    // desktop's.
    Monitor monitor;
    bool has_monitor = false;
    bool switched = false;  // the game's monitor is in the mode the game set, and it is the game's to give back
    // The game's mode given back while the game is not in front, to be
    // taken again when it is, where the monitor is then still as it was
    // left.
    bool lent = false;
    ScreenRect lent_bounds;
    bool mode_given_up = false;    // the desktop changed the game's mode: the game sets none again
    bool display_held = false;     // a switched mode or full screen not given back yet
    bool has_shown = false;        // has shown: a reparenting now is a window manager's late arrival
    int32_t reclaims = 0;          // full screen asked for again after the desktop gave another size
    bool manager_changed = false;  // a window manager came or went since the window showed
    Uint32 placement_due = 0;      // when to judge the placement; 0: not due

    // Another client destroyed the window: what fails on it from now on is
    // expected, and the close has been handed out or is about to be.
    bool window_gone = false;
    bool gone_reported = false;

    int64_t opener = 0;  // the address opener started last, until it has been waited for

    DesktopState desktop;
    ProcessState process;
};

inline Backend& backend() {
    static Backend bd;
    return bd;
}

// window.cpp
// Keeps track of where the window is from its own events; news is what
// the desktop said of a system event.
void follow_window_event(const SDL_Event& event, DesktopNews news);
// The window moved or changed size: its placement is judged once it has
// settled, after a moment.
void note_placement_changed();
void check_placement_when_due();
// How long until the placement is due (at least 1), or 0 when it is not.
Uint32 placement_wait_ms();

// frame.cpp
// The size frames are drawn at in pixels: the game's own where the
// drawable has that size, else the picture's rectangle on it.
void frame_pixels(int32_t& width, int32_t& height);
// The offscreen frame follows the frame's size in pixels; false when the
// frame needs it and cannot have it.
bool fit_frame();
void release_frame();
// A driver may keep the window's buffer at the size it had when the
// context was bound until the swap after a size change, so a window shown
// at a new size is renewed by a black swap before its first frame.
void renew_window_buffer();

// desktop_x11.cpp
// Runs start with what libdecor, which SDL starts on Wayland, says on
// standard error when it finds no plugin held back; anything else said
// meanwhile passes on.
bool start_quietly(bool (*start)());

// screen.cpp
// Chooses the game's monitor, or at a later call finds it again among the
// desktop's monitors as they are now.
void find_monitor();
// The game's monitor in the mode of exactly width x height, and the window
// filling it; false where that mode cannot be had.
bool switch_mode(int32_t width, int32_t height);
// The game's mode given back where the game set it and the monitor still
// shows it.
void give_back_mode();
// Covers the game's monitor at its own resolution: the window takes its
// bounds, and where ask_manager, full screen is asked for as well.
bool fill_desktop(bool ask_manager);
// The window covers exactly the game's monitor.
bool placed_on_monitor(int x, int y, int width, int height);
// Leaves either kind of full screen; a window that filled the desktop
// returns to the game's size.
void leave_screen();

}  // namespace platform
