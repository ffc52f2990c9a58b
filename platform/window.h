// The game's one window: creating it, binding OpenGL to it, the messages it
// receives, presenting frames and the full-screen display mode. Frames are
// always drawn with a 16-bit depth buffer at the window's size, offscreen
// when the window's own buffer has another depth or another size; tests
// reach further in through platform/test_window.h.
#pragma once

#include <cstdint>

namespace platform {

struct Window;
struct DeviceContext;  // the window's drawing surface: frames are drawn and swapped on it
struct GLContext;

// Paint: the window's contents were lost (exposed, shown again, a new
// window manager or compositor) and the frame must be drawn again.
enum class MessageKind {
    Create,
    Size,
    Paint,
    KeyDown,
    KeyUp,
    MouseMove,
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    Close,
    Quit
};

struct Message {
    Window* window = nullptr;
    MessageKind kind = MessageKind::Quit;
    uint32_t key = 0;  // KeyDown, KeyUp: key code; Escape is 27, letters are 'A' .. 'Z'
    int32_t x = 0;     // mouse: client pixels from the top left; Size: width
    int32_t y = 0;     // Size: height
};

using WindowProc = int32_t (*)(Window* window, const Message& message);

// Starts the video system and records the procedure that every message of
// the window goes to.
bool register_window_class(WindowProc proc);
// Borderless and hidden at 0, 0; the procedure gets Create before this returns.
Window* create_window(const char* caption, int32_t width, int32_t height);
// Shows, raises and focuses the window; the procedure gets Size.
void show_window(Window* window);

// Binding OpenGL, in the order the window procedure runs the steps.
DeviceContext* get_device_context(Window* window);
GLContext* create_context(DeviceContext* dc);
bool make_current(DeviceContext* dc, GLContext* context);  // no context: release
// True when the format obtained is double-buffered RGBA with >= 16 colour bits.
bool choose_pixel_format(DeviceContext* dc);
// Provides the 16-bit depth buffer, offscreen if need be.
bool set_pixel_format(DeviceContext* dc);
bool delete_context(GLContext* context);
void release_device_context(Window* window, DeviceContext* dc);
// The size the game lays out at and gets pointer positions in.
void client_size(Window* window, int32_t& width, int32_t& height);
// The size in pixels that frames are drawn at for that client size: more
// pixels where the picture fills a larger screen, so that it stays sharp.
void frame_size_in_pixels(Window* window, int32_t& width, int32_t& height);

// Messages: peek never waits; get returns false for the quit message; wait
// returns once a message is waiting, the ending signals included.
bool peek_message();
bool get_message(Message& message);
void wait_message();
int32_t dispatch_message(const Message& message);              // to message.window's procedure
int32_t send_message(Window* window, const Message& message);  // handled before it returns
void send_close(Window* window);                               // the close request, sent
void post_quit_message(int32_t exit_code);

// Presents the frame, stretched over the screen when the window fills a
// screen of another size.
void swap_buffers(DeviceContext* dc);

// Full screen at width x height. Where the display offers no such mode the
// window fills the desktop at the desktop's own resolution instead, still
// width x height to the game, and false is returned. Restore gives the
// desktop back in both cases.
bool change_display_mode(int32_t width, int32_t height);
void restore_display_mode();

}  // namespace platform
