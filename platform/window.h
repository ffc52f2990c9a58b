// The game's one window, on SDL2 with OpenGL:
//
// - start_video, create_window, show_window: the window, borderless, with
//   the procedure that every message goes to;
// - create_context, delete_context, swap_buffers, swap_buffers_part:
//   OpenGL bound to it, every frame drawn with a 16-bit depth buffer
//   (offscreen where the window's own buffer has another depth or another
//   size) and presented 4:3 between black bars where the window fills a
//   screen of another size, or only the part of it that was redrawn;
// - peek_message .. post_quit_message: SDL's events as messages of plain
//   integers, and the ending signals as the system's close request;
// - change_display_mode, restore_display_mode: full screen at the game's
//   size, given back on every way out of the process.
//
// Not here: more than one window, keyboard text, other mouse buttons than
// left and right, the wheel, any event the picture does not depend on.
#pragma once

#include <cstdint>

namespace platform {

struct Window;   // the game's window, also the surface its frames are drawn and swapped on
struct Context;  // OpenGL bound to the window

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
    int32_t x = 0;     // mouse: client pixels from the top left; Size: width; Quit: exit code
    int32_t y = 0;     // Size: height
};

using WindowProc = int32_t (*)(Window* window, const Message& message);

// Starts the video system; every message of the window goes to proc.
bool start_video(WindowProc proc);
// Borderless and hidden at 0, 0; the procedure gets Create before this returns.
Window* create_window(const char* caption, int32_t width, int32_t height);
// Shows, raises and focuses the window; the procedure gets Size.
void show_window(Window* window);

// The steps of binding OpenGL to the window. The format of the window's
// buffers is fixed when SDL creates it and can only be examined through a
// current context, so the context comes first.
enum class ContextStep { Ready, CreateContext, MakeCurrent, ChoosePixelFormat, SetPixelFormat };
// Creates the context and makes it current; returns the step that failed,
// or Ready. The pixel format wanted is double-buffered RGBA with at least 16
// colour bits; the 16-bit depth buffer is made offscreen where the window's
// has another depth.
ContextStep create_context(Window* window, Context*& context);
// No longer current, then deleted.
void delete_context(Context* context);

// The size the game lays out at and gets pointer positions in.
void client_size(Window* window, int32_t& width, int32_t& height);
// The size in pixels that frames are drawn at for that client size: more
// pixels where the picture fills a larger screen, so that it stays sharp.
void frame_size_in_pixels(Window* window, int32_t& width, int32_t& height);

// Messages: peek never waits; get returns false for the quit message; wait
// returns once a message is waiting.
bool peek_message();
bool get_message(Message& message);
void wait_message();
int32_t dispatch_message(const Message& message);  // to the window's procedure
void send_close(Window* window);                   // the close request, handled before it returns
void post_quit_message(int32_t exit_code);

// Presents the frame drawn since the last swap.
void swap_buffers(Window* window);
// Presents only that part of the frame, in frame pixels counted from the
// bottom left as GL counts them, where only that part was drawn since the
// last swap; where the driver cannot, the whole frame.
void swap_buffers_part(Window* window, int32_t left, int32_t bottom, int32_t width, int32_t height);

// Full screen at width x height. Where the display offers no such mode the
// window fills the desktop at the desktop's own resolution instead, still
// width x height to the game, and false is returned. Restore gives the
// desktop back in both cases.
bool change_display_mode(int32_t width, int32_t height);
void restore_display_mode();

}  // namespace platform
