#include <algorithm>
#include <vector>

#include "platform/internal.h"
#include "platform/presentation.h"
#include "platform/test_window.h"
#include "platform/x11.h"

namespace platform {

GLContext* current_context = nullptr;

namespace {

DeviceContext* live_dc = nullptr;
bool stretched_on_request = false;
GLContext* live_context = nullptr;

// Framebuffer objects, loaded all together or not at all.
struct FramebufferFunctions {
    PFNGLGENFRAMEBUFFERSPROC gen_framebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind_framebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC gen_renderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC delete_renderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bind_renderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status = nullptr;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC get_attachment_parameter = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blit_framebuffer = nullptr;
};
FramebufferFunctions fb;
bool fb_loaded = false;

// Handles released already are refused, as the system refuses stale ones.
bool live(const DeviceContext* dc) { return dc && dc == live_dc; }

template <typename F>
bool load(F& function, const char* name) {
    function = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    return function != nullptr;
}

// GLX hands out addresses for any name, so the context's own version or
// extension list decides whether framebuffer objects exist.
bool load_framebuffer_functions() {
    if (fb_loaded) return true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool core = version && version[0] >= '3' && version[0] <= '9';
    if (!core && !SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) return false;
    FramebufferFunctions f;
    const bool all =
        load(f.gen_framebuffers, "glGenFramebuffers") && load(f.delete_framebuffers, "glDeleteFramebuffers") &&
        load(f.bind_framebuffer, "glBindFramebuffer") && load(f.gen_renderbuffers, "glGenRenderbuffers") &&
        load(f.delete_renderbuffers, "glDeleteRenderbuffers") && load(f.bind_renderbuffer, "glBindRenderbuffer") &&
        load(f.renderbuffer_storage, "glRenderbufferStorage") &&
        load(f.framebuffer_renderbuffer, "glFramebufferRenderbuffer") &&
        load(f.check_framebuffer_status, "glCheckFramebufferStatus") &&
        load(f.get_attachment_parameter, "glGetFramebufferAttachmentParameteriv") &&
        load(f.blit_framebuffer, "glBlitFramebuffer");
    if (!all) return false;
    fb = f;
    fb_loaded = true;
    return true;
}

Offscreen* current_offscreen() {
    if (!current_context || current_context->offscreen.framebuffer == 0) return nullptr;
    return &current_context->offscreen;
}

// Whether the driver takes a frame of this size at all.
bool frame_fits(int32_t width, int32_t height) {
    GLint renderbuffer = 0;
    GLint viewport[2] = {};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return width <= renderbuffer && height <= renderbuffer && width <= viewport[0] && height <= viewport[1];
}

void size_offscreen(Offscreen& offscreen, int32_t width, int32_t height) {
    fb.bind_renderbuffer(GL_RENDERBUFFER, offscreen.colour);
    fb.renderbuffer_storage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    fb.bind_renderbuffer(GL_RENDERBUFFER, offscreen.depth);
    fb.renderbuffer_storage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    fb.bind_renderbuffer(GL_RENDERBUFFER, 0);
    offscreen.width = width;
    offscreen.height = height;
}

// Framebuffer names are made once per context. A refusal is final for the
// context: the window's own buffer stays in use, and nothing is left over.
bool make_offscreen(Offscreen& offscreen, int32_t width, int32_t height) {
    if (offscreen.failed) return false;
    if (!load_framebuffer_functions()) {
        offscreen.failed = true;
        return false;
    }
    fb.gen_framebuffers(1, &offscreen.framebuffer);
    fb.gen_renderbuffers(1, &offscreen.colour);
    fb.gen_renderbuffers(1, &offscreen.depth);
    size_offscreen(offscreen, width, height);
    fb.bind_framebuffer(GL_FRAMEBUFFER, offscreen.framebuffer);
    fb.framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offscreen.colour);
    fb.framebuffer_renderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offscreen.depth);
    GLint depth = 0;
    fb.get_attachment_parameter(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    if (fb.check_framebuffer_status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && depth == 16) return true;
    fb.bind_framebuffer(GL_FRAMEBUFFER, 0);
    fb.delete_framebuffers(1, &offscreen.framebuffer);
    const GLuint renderbuffers[2] = {offscreen.colour, offscreen.depth};
    fb.delete_renderbuffers(2, renderbuffers);
    offscreen = Offscreen{};
    offscreen.failed = true;
    return false;
}

// Pacing the swap to the display keeps a real GPU from drawing frames no
// screen shows. Adaptive where offered, else every refresh, else none.
void pace_swaps(GLContext& context) {
    if (context.paced) return;
    context.paced = true;
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    context.swap_interval = SDL_GL_GetSwapInterval();
}

// Copies the frame into the window's buffer: as it is where the sizes
// match, else into the picture's rectangle between black bars, pixel for
// pixel where the frame was drawn at the rectangle's size, stretched with
// linear filtering where it could not be. The scissor must not clip it.
void present(const Offscreen& offscreen, int32_t width, int32_t height) {
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    if (width == offscreen.width && height == offscreen.height) {
        fb.blit_framebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        const ScreenRect rect = presentation_rect(width, height, offscreen.width, offscreen.height);
        GLfloat clear[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        const bool same = rect.width == offscreen.width && rect.height == offscreen.height;
        // GL counts rows from the bottom.
        const int32_t bottom = height - rect.y - rect.height;
        fb.blit_framebuffer(0, 0, offscreen.width, offscreen.height, rect.x, bottom, rect.x + rect.width,
                            bottom + rect.height, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    }
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace

void frame_pixels(const Window& window, int32_t& width, int32_t& height) {
    frame_size(window, width, height);
    int drawable_width = 0;
    int drawable_height = 0;
    SDL_GL_GetDrawableSize(window.sdl, &drawable_width, &drawable_height);
    if (drawable_width <= 0 || drawable_height <= 0 || (drawable_width == width && drawable_height == height)) return;
    if (stretched_on_request || (current_context && current_context->offscreen.stretched)) return;
    const ScreenRect rect = presentation_rect(drawable_width, drawable_height, width, height);
    width = rect.width;
    height = rect.height;
}

// The offscreen frame follows the frame's size in pixels, as the window's
// own buffers would, and comes into use when the window's buffer has
// another size than the frame (a desktop of another size, or more pixels
// than points on a scaled desktop).
bool fit_offscreen() {
    if (!current_context || !the_window) return true;
    Offscreen& offscreen = current_context->offscreen;
    int32_t width = 0;
    int32_t height = 0;
    frame_pixels(*the_window, width, height);
    if (width <= 0 || height <= 0) return true;
    // A driver that takes no frame of the picture's size draws at the
    // game's size, stretched.
    if (!offscreen.stretched && !frame_fits(width, height)) {
        offscreen.stretched = true;
        frame_pixels(*the_window, width, height);
    }
    if (offscreen.framebuffer == 0) {
        int drawable_width = 0;
        int drawable_height = 0;
        SDL_GL_GetDrawableSize(the_window->sdl, &drawable_width, &drawable_height);
        if (drawable_width == width && drawable_height == height) return true;
        return make_offscreen(offscreen, width, height);
    }
    if (width != offscreen.width || height != offscreen.height) size_offscreen(offscreen, width, height);
    return true;
}

DeviceContext* get_device_context(Window* window) {
    if (!window) return nullptr;
    live_dc = new DeviceContext{window};
    return live_dc;
}

GLContext* create_context(DeviceContext* dc) {
    if (failing(WindowStep::CreateContext) || !live(dc)) return nullptr;
    SDL_GLContext sdl = SDL_GL_CreateContext(dc->window->sdl);
    if (!sdl) return nullptr;
    // SDL makes a new context current at once; the caller decides that.
    SDL_GL_MakeCurrent(dc->window->sdl, nullptr);
    current_context = nullptr;
    live_context = new GLContext{sdl, {}};
    return live_context;
}

bool make_current(DeviceContext* dc, GLContext* context) {
    if (context && failing(WindowStep::MakeCurrent)) return false;
    if (!live(dc) || (context && context != live_context)) return false;
    if (SDL_GL_MakeCurrent(dc->window->sdl, context ? context->sdl : nullptr) != 0) return false;
    current_context = context;
    if (!context) return true;
    pace_swaps(*context);
    if (current_offscreen()) fb.bind_framebuffer(GL_FRAMEBUFFER, current_context->offscreen.framebuffer);
    return true;
}

// SDL reports the format it obtained only through a current context.
bool choose_pixel_format(DeviceContext* dc) {
    if (failing(WindowStep::ChoosePixelFormat) || !live(dc) || !current_context) return false;
    int double_buffer = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &double_buffer);
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    return double_buffer == 1 && red > 0 && green > 0 && blue > 0 && red + green + blue + alpha >= 16;
}

bool set_pixel_format(DeviceContext* dc) {
    if (failing(WindowStep::SetPixelFormat) || !live(dc) || !current_context) return false;
    int window_depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &window_depth);
    if (window_depth == 16) return true;
    // Small depth offsets of the board must fall within one depth step, so
    // a deeper buffer than 16 bits would change what shows.
    int32_t width = 0;
    int32_t height = 0;
    frame_size(*dc->window, width, height);
    return make_offscreen(current_context->offscreen, width, height);
}

bool delete_context(GLContext* context) {
    if (!context || context != live_context) return false;
    if (current_context == context) current_context = nullptr;
    SDL_GL_DeleteContext(context->sdl);
    delete context;
    live_context = nullptr;
    return true;
}

void release_device_context(Window*, DeviceContext* dc) {
    if (!live(dc)) return;
    delete dc;
    live_dc = nullptr;
}

void swap_buffers(DeviceContext* dc) {
    if (!live(dc)) return;
    // GL that draws on a destroyed window reads its size back from a failed
    // request and can stall on a frame. The check looks only at what the
    // connection has received already, with no round trip: it catches a
    // destruction reported before the swap, not one the server has yet to
    // send; that one shows as an expected error and a close at the next poll.
    if (x11_driver() && !window_is_gone() && !window_exists(dc->window->sdl)) window_lost(dc->window);
    if (window_is_gone()) return;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(dc->window->sdl, &width, &height);
    // A driver may keep the window's buffer at the size it had when the
    // context was bound until the swap after a size change, so the first
    // frame, and the first at a new size, are drawn once more.
    Window& window = *dc->window;
    // A drawable of a new size also takes a frame of a new size: the
    // procedure hears of it as a size message, at the game's own size.
    if (width != window.presented_width || height != window.presented_height) {
        const bool resized = window.presented_width != 0;
        window.presented_width = width;
        window.presented_height = height;
        if (resized) fit_offscreen();
        queue_size(&window);
    }
    if (Offscreen* offscreen = current_offscreen()) {
        fb.bind_framebuffer(GL_READ_FRAMEBUFFER, offscreen->framebuffer);
        fb.bind_framebuffer(GL_DRAW_FRAMEBUFFER, 0);
        present(*offscreen, width, height);
        SDL_GL_SwapWindow(dc->window->sdl);
        fb.bind_framebuffer(GL_FRAMEBUFFER, offscreen->framebuffer);
        return;
    }
    SDL_GL_SwapWindow(dc->window->sdl);
}

namespace {

// Rows from the bottom, as GL counts them, turned top down.
std::vector<uint8_t> read_frame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t frame_height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    std::vector<uint8_t> rows(pixels.size());
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, frame_height - y - height, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int32_t row = 0; row < height; ++row)
        std::copy_n(rows.begin() + static_cast<ptrdiff_t>(row * stride), stride,
                    pixels.begin() + static_cast<ptrdiff_t>((height - 1 - row) * stride));
    return pixels;
}

}  // namespace

std::vector<uint8_t> read_pixels(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!current_context || !the_window || width <= 0 || height <= 0) return {};
    Offscreen* offscreen = current_offscreen();
    if (!offscreen) {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(the_window->sdl, &w, &h);
        glReadBuffer(GL_BACK);
        return read_frame(x, y, width, height, h);
    }
    int32_t game_width = 0;
    int32_t game_height = 0;
    frame_size(*the_window, game_width, game_height);
    if (offscreen->width == game_width && offscreen->height == game_height)
        return read_frame(x, y, width, height, offscreen->height);
    // A frame drawn at more pixels than the window has: each window pixel
    // reads the frame pixel under its centre.
    const std::vector<uint8_t> frame = read_frame(0, 0, offscreen->width, offscreen->height, offscreen->height);
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    auto sample = [](int32_t p, int32_t from, int32_t to) {
        return static_cast<int32_t>((2 * int64_t{p} + 1) * to / (2 * int64_t{from}));
    };
    for (int32_t row = y; row < y + height; ++row) {
        const int32_t fy = std::clamp(sample(row, game_height, offscreen->height), 0, offscreen->height - 1);
        for (int32_t column = x; column < x + width; ++column) {
            const int32_t fx = std::clamp(sample(column, game_width, offscreen->width), 0, offscreen->width - 1);
            const size_t at = (static_cast<size_t>(fy) * static_cast<size_t>(offscreen->width) + fx) * 3;
            pixels.insert(pixels.end(), frame.begin() + static_cast<ptrdiff_t>(at),
                          frame.begin() + static_cast<ptrdiff_t>(at + 3));
        }
    }
    return pixels;
}

void draw_stretched(bool stretched) { stretched_on_request = stretched; }

int32_t swap_interval() { return current_context ? current_context->swap_interval : 0; }

int32_t depth_bits() {
    if (current_offscreen()) return 16;
    if (!current_context) return 0;
    int depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    return depth;
}

}  // namespace platform
