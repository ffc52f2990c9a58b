// The game's one window, on SDL2 with OpenGL. The game drives: it asks
// for each message and hands it to its own window procedure; nothing here
// calls back into the game.
//
// - start_video, create_window, show_window: the window, borderless;
// - create_context, delete_context, swap_buffers, swap_buffers_part:
//   OpenGL bound to it, every frame drawn with a 16-bit depth buffer
//   (offscreen where the window's own buffer has another depth or another
//   size) and presented 4:3 between black bars where the window fills a
//   screen of another size, or only the part of it that was redrawn;
// - next_message: SDL's events as messages of plain integers, and the
//   ending signals and the window system's errors as the system's close
//   request;
// - change_display_mode, restore_display_mode: full screen at the game's
//   size, given back on every way out of the process.
//
// Not here: more than one window, keyboard text, other mouse buttons than
// left and right, the wheel, any event the picture does not depend on.
#pragma once

#include <cstdint>

namespace platform {

struct Window;         // the game's window
struct DeviceContext;  // the window's surface, which frames are drawn and swapped on
struct Context;        // OpenGL bound to the device context

// Create is the game's own, for its window procedure when the window has
// been created; the platform hands out the others. Paint: the window's
// contents were lost (exposed, shown again, a new window manager or
// compositor, a frame of a new size) and the frame must be drawn again.
enum class MessageKind { Create, Size, Paint, KeyDown, KeyUp, MouseMove, LeftDown, LeftUp, RightDown, RightUp, Close };

struct Message {
    Window* window = nullptr;
    MessageKind kind = MessageKind::Paint;
    uint32_t key = 0;  // KeyDown, KeyUp: key code; Escape is 27, letters are 'A' .. 'Z'
    int32_t x = 0;     // mouse: client pixels from the top left; Size: width
    int32_t y = 0;     // Size: height
};

bool start_video();
// Borderless and hidden at 0, 0.
Window* create_window(const char* caption, int32_t width, int32_t height);
// Shows, raises and focuses the window, at the size client_size then tells.
void show_window(Window* window);

// Taken once, when the window is created, and released at shutdown.
DeviceContext* get_device_context(Window* window);
void release_device_context(Window* window, DeviceContext* dc);

// The steps of binding OpenGL to the window, named for what failed. The
// format of the window's buffers is fixed when SDL creates it and can only
// be examined through a current context, so the context comes first.
enum class ContextStep {
    Ready,
    CreateContext,     // no context for the window
    MakeCurrent,       // the context could not be made current
    NoDoubleBuffer,    // the window's buffers are not double-buffered RGBA of 16 colour bits or more
    NoOffscreenFrame,  // the 16-bit depth buffer needed a frame offscreen, which was refused
};
// Creates the context and makes it current; returns the step that failed,
// or Ready. The pixel format wanted is double-buffered RGBA with at least 16
// colour bits; the 16-bit depth buffer is made offscreen where the window's
// has another depth.
ContextStep create_context(DeviceContext* dc, Context*& context);
// No longer current, then deleted.
void delete_context(Context* context);

// The size the game lays out at and gets pointer positions in.
void client_size(Window* window, int32_t& width, int32_t& height);
// The size in pixels that frames are drawn at for that client size: more
// pixels where the picture fills a larger screen, so that it stays sharp.
void frame_size_in_pixels(Window* window, int32_t& width, int32_t& height);

// The next message of the window, taken off the queue. Without wait,
// false when none is waiting; with wait, returns only with a message,
// waking meanwhile when the window's placement is due to be judged.
bool next_message(Message& message, bool wait);

// Presents the frame drawn since the last swap.
void swap_buffers(DeviceContext* dc);
// Whether frames are drawn offscreen, where the last frame's pixels stay
// from one frame to the next, so that a part of a frame can be drawn alone.
bool frame_kept(DeviceContext* dc);
// Presents only that part of the frame, in frame pixels counted from the
// bottom left as GL counts them, where only that part was drawn since the
// last swap over a kept frame; where the desktop cannot, the whole frame.
// True where only the part went to the screen.
bool swap_buffers_part(DeviceContext* dc, int32_t left, int32_t bottom, int32_t width, int32_t height);

// Full screen at width x height. Where the display offers no such mode the
// window fills the desktop at the desktop's own resolution instead, still
// width x height to the game, and false is returned. Restore gives the
// desktop back in both cases, and does nothing when neither holds.
bool change_display_mode(int32_t width, int32_t height);
void restore_display_mode();

}  // namespace platform
