// The rendering context, the offscreen frame and its presentation.
#include <cstring>

#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/presentation.h"

namespace platform {

namespace {

// EGL's own names, from its headers, which the Windows build lacks.
constexpr int32_t egl_extensions = 0x3055;
constexpr int32_t egl_draw = 0x3059;
constexpr int32_t egl_buffer_age = 0x313D;  // EGL_EXT_buffer_age, EGL_KHR_partial_update

// The frame is copied onto the window by drawing it as a texture, texel
// for pixel. The software rasteriser compiles its own blit's shader afresh
// at every start, which its shader cache never keeps (some 20 ms before the
// first picture), while a program of the game's is cached like the scene's.
constexpr const char* copy_vertex_source = R"(
attribute vec2 corner;
varying vec2 place;
void main() {
    place = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* copy_fragment_source = R"(
uniform sampler2D frame;
varying vec2 place;
void main() {
    gl_FragColor = texture2D(frame, place);
}
)";

constexpr GLuint corner_attribute = 0;

GLuint compile_shader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    const char* sources[2] = {glsl_header, source};
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    glDeleteShader(shader);
    return 0;
}

// Once per context; where the driver takes no such program, the blit
// copies instead.
bool make_frame_copy(FrameCopy& copy) {
    if (copy.program != 0) return true;
    if (copy.failed) return false;
    copy.failed = true;
    const GLuint vertex = compile_shader(GL_VERTEX_SHADER, copy_vertex_source);
    const GLuint fragment = compile_shader(GL_FRAGMENT_SHADER, copy_fragment_source);
    GLuint program = 0;
    GLint linked = GL_FALSE;
    if (vertex != 0 && fragment != 0) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glBindAttribLocation(program, corner_attribute, "corner");
        glLinkProgram(program);
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        return false;
    }
    GLint used = 0;
    GLint bound = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &used);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "frame"), 0);
    glUseProgram(static_cast<GLuint>(used));
    static constexpr float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &copy.corners);
    glBindBuffer(GL_ARRAY_BUFFER, copy.corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(bound));
    copy.program = program;
    copy.failed = false;
    return true;
}

void release_frame_copy() {
    const FrameCopy& copy = backend().frame_copy;
    if (copy.program != 0) {
        glDeleteProgram(copy.program);
        glDeleteBuffers(1, &copy.corners);
    }
}

// What the copy changes of the scene's state, put back as it was: the copy
// comes between the scene's frames, and the scene sets most of its state
// only once.
class SceneStateKept {
public:
    SceneStateKept() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit_);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array_buffer_);
        glGetVertexAttribiv(corner_attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled_);
        glGetVertexAttribiv(corner_attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer_);
        glGetVertexAttribiv(corner_attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size_);
        glGetVertexAttribiv(corner_attribute, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type_);
        glGetVertexAttribiv(corner_attribute, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized_);
        glGetVertexAttribiv(corner_attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride_);
        glGetVertexAttribPointerv(corner_attribute, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        depth_test_ = glIsEnabled(GL_DEPTH_TEST);
        blend_ = glIsEnabled(GL_BLEND);
        cull_face_ = glIsEnabled(GL_CULL_FACE);
    }
    ~SceneStateKept() {
        glUseProgram(static_cast<GLuint>(program_));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
        glActiveTexture(static_cast<GLenum>(unit_));
        // An attribute never pointed anywhere is left to its first user.
        if (buffer_ != 0) {
            glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer_));
            glVertexAttribPointer(corner_attribute, size_, static_cast<GLenum>(type_), normalized_ ? GL_TRUE : GL_FALSE,
                                  stride_, pointer_);
        }
        if (enabled_ == 0) glDisableVertexAttribArray(corner_attribute);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(array_buffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        if (depth_test_) glEnable(GL_DEPTH_TEST);
        if (blend_) glEnable(GL_BLEND);
        if (cull_face_) glEnable(GL_CULL_FACE);
    }
    SceneStateKept(const SceneStateKept&) = delete;
    SceneStateKept& operator=(const SceneStateKept&) = delete;

private:
    GLint program_ = 0;
    GLint unit_ = 0;
    GLint texture_ = 0;
    GLint array_buffer_ = 0;
    GLint enabled_ = 0;
    GLint buffer_ = 0;
    GLint size_ = 4;
    GLint type_ = 0;
    GLint normalized_ = 0;
    GLint stride_ = 0;
    void* pointer_ = nullptr;
    GLint viewport_[4] = {};
    GLboolean depth_test_ = GL_FALSE;
    GLboolean blend_ = GL_FALSE;
    GLboolean cull_face_ = GL_FALSE;
};

// Draws the frame, placed on the window's buffer at its own size, inside
// the part only.
bool copy_by_drawing(const Frame& frame, const ScreenRect& placed, const ScreenRect& part) {
    FrameCopy& copy = backend().frame_copy;
    if (!make_frame_copy(copy)) return false;
    SceneStateKept kept;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(placed.x, placed.y, placed.width, placed.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(part.x, part.y, part.width, part.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(copy.program);
    glBindTexture(GL_TEXTURE_2D, frame.colour);
    glBindBuffer(GL_ARRAY_BUFFER, copy.corners);
    glVertexAttribPointer(corner_attribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(corner_attribute);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_SCISSOR_TEST);
    return true;
}

// Copies and clears into the window's own buffer, unclipped by the
// scissor that a part of a frame was drawn in; what the scene set stays.
class WindowBufferDrawing {
public:
    WindowBufferDrawing() : scissor_(glIsEnabled(GL_SCISSOR_TEST)) {
        glDisable(GL_SCISSOR_TEST);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear_);
    }
    ~WindowBufferDrawing() {
        glClearColor(clear_[0], clear_[1], clear_[2], clear_[3]);
        const Frame& frame = backend().frame;
        if (frame.framebuffer != 0) glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
        if (scissor_) glEnable(GL_SCISSOR_TEST);
    }
    WindowBufferDrawing(const WindowBufferDrawing&) = delete;
    WindowBufferDrawing& operator=(const WindowBufferDrawing&) = delete;
    // The window's buffer, black.
    void clear_black() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Black around the picture only: the blit covers the picture, and the
    // software renderer pays for every pixel cleared.
    void clear_black_around(const ScreenRect& picture, int32_t width, int32_t height) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glEnable(GL_SCISSOR_TEST);
        const int32_t right = picture.x + picture.width;
        const int32_t top = picture.y + picture.height;
        const ScreenRect bars[4] = {{0, 0, picture.x, height},
                                    {right, 0, width - right, height},
                                    {picture.x, 0, picture.width, picture.y},
                                    {picture.x, top, picture.width, height - top}};
        for (const ScreenRect& bar : bars) {
            if (bar.width <= 0 || bar.height <= 0) continue;
            glScissor(bar.x, bar.y, bar.width, bar.height);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    // Copies the frame's rectangle into the window's at another: drawn
    // where the two are of one size, else blitted with linear filtering.
    void blit(const Frame& frame, const ScreenRect& from, const ScreenRect& to, bool filtered) {
        const ScreenRect placed{to.x - from.x, to.y - from.y, frame.width, frame.height};
        if (!filtered && copy_by_drawing(frame, placed, to)) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                          to.y + to.height, GL_COLOR_BUFFER_BIT, filtered ? GL_LINEAR : GL_NEAREST);
    }

private:
    GLboolean scissor_;
    GLfloat clear_[4] = {};
};

// The device context and the window of the game, current: what the swaps
// and the context need.
bool drawable(const DeviceContext* dc) {
    const Backend& bd = backend();
    return dc && dc == &bd.device_context && dc->taken && bd.window.sdl;
}

// GLX hands out addresses for any name, so the context's own version or
// extension list decides whether framebuffer objects exist.
bool framebuffers_available() {
    bool& framebuffers_loaded = backend().framebuffers_loaded;
    if (framebuffers_loaded) return true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // OpenGL ES 3.0 and WebGL 2 ("OpenGL ES 3.0 (WebGL 2.0)") have them as
    // GL 3.0 has.
    const char* number = version && SDL_strncmp(version, "OpenGL ES ", 10) == 0 ? version + 10 : version;
    const bool core = number && number[0] >= '3' && number[0] <= '9';
    if (!core && !SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) return false;
    framebuffers_loaded = desktop_load_gl();
    return framebuffers_loaded;
}

// Whether the driver takes a frame of this size at all.
bool frame_fits(int32_t width, int32_t height) {
    GLint renderbuffer = 0;
    GLint viewport[2] = {};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return width <= renderbuffer && height <= renderbuffer && width <= viewport[0] && height <= viewport[1];
}

void size_frame(Frame& frame, int32_t width, int32_t height) {
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glBindTexture(GL_TEXTURE_2D, frame.colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glBindRenderbuffer(GL_RENDERBUFFER, frame.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    frame.width = width;
    frame.height = height;
}

// Framebuffer names are made once per context. A refusal is final for the
// context: the window's own buffer stays in use, and nothing is left over.
bool make_frame(Frame& frame, int32_t width, int32_t height) {
    if (frame.refused) return false;
    if (!framebuffers_available()) {
        frame.refused = true;
        return false;
    }
    glGenFramebuffers(1, &frame.framebuffer);
    glGenTextures(1, &frame.colour);
    glGenRenderbuffers(1, &frame.depth);
    size_frame(frame, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frame.depth);
    GLint depth = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                          &depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && depth == 16) return true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    release_frame();
    frame.refused = true;
    return false;
}

// Pacing the swap to the display keeps a real GPU from drawing frames no
// screen shows. Adaptive where offered, else every refresh, else none.
int32_t pace_swaps() {
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    return SDL_GL_GetSwapInterval();
}

// On Wayland a paced swap waits for the compositor's word that the last
// frame was shown, and a wlroots compositor says nothing of a surface that
// has never had a buffer: SDL then waits a second before the first frame.
// The first swap is unpaced; pacing starts once the window shows a frame.
void swap_window(SDL_Window* window) {
    Backend& bd = backend();
    SDL_GL_SwapWindow(window);
    if (bd.swaps_paced) return;
    bd.swaps_paced = true;
    bd.swap_interval = pace_swaps();
}

// One name of a list of names separated by spaces, not a prefix of one.
bool listed(const char* list, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* p = list; p && *p;) {
        while (*p == ' ') ++p;
        const char* end = std::strchr(p, ' ');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == length && std::strncmp(p, name, n) == 0) return true;
        p += n;
    }
    return false;
}

template <typename F>
void look_up(F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// SDL's Wayland driver draws through EGL, and EGL presents a part where the
// driver tells how old the buffer it hands back is (what it holds is the
// frame of that many swaps ago) and takes the changed part with the swap.
bool egl_presents_part() {
    Backend& bd = backend();
    EglPresent& egl = bd.egl;
    if (!egl.looked && bd.current && !bd.x11) {
        egl.looked = true;
        const char* (*query_string)(void* display, int32_t name) = nullptr;
        look_up(egl.current_display, "eglGetCurrentDisplay");
        look_up(egl.current_surface, "eglGetCurrentSurface");
        look_up(egl.query_surface, "eglQuerySurface");
        look_up(query_string, "eglQueryString");
        void* display = egl.current_display && query_string ? egl.current_display() : nullptr;
        const char* extensions = display ? query_string(display, egl_extensions) : nullptr;
        const bool ages = listed(extensions, "EGL_EXT_buffer_age") || listed(extensions, "EGL_KHR_partial_update");
        if (ages && listed(extensions, "EGL_KHR_swap_buffers_with_damage"))
            look_up(egl.swap_with_damage, "eglSwapBuffersWithDamageKHR");
        else if (ages && listed(extensions, "EGL_EXT_swap_buffers_with_damage"))
            look_up(egl.swap_with_damage, "eglSwapBuffersWithDamageEXT");
    }
    return egl.swap_with_damage && egl.current_surface && egl.query_surface && egl.current_display;
}

bool format_obtained() {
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

// Copies the frame into the window's buffer: as it is where the sizes
// match, else into the picture's rectangle between black bars, pixel for
// pixel where the frame was drawn at the rectangle's size, stretched with
// linear filtering where it could not be.
void present(const Frame& frame, int32_t width, int32_t height) {
    WindowBufferDrawing drawing;
    const ScreenRect whole{0, 0, frame.width, frame.height};
    if (width == frame.width && height == frame.height) return drawing.blit(frame, whole, whole, false);
    const ScreenRect rect = presentation_rect(width, height, frame.width, frame.height);
    const bool same = rect.width == frame.width && rect.height == frame.height;
    // GL counts rows from the bottom.
    const ScreenRect to{rect.x, height - rect.y - rect.height, rect.width, rect.height};
    drawing.clear_black_around(to, width, height);
    drawing.blit(frame, whole, to, !same);
}

}  // namespace

void frame_pixels(int32_t& width, int32_t& height) {
    const Backend& bd = backend();
    width = bd.width;
    height = bd.height;
    if (!bd.window.sdl) return;
    if (!bd.fills_desktop) SDL_GetWindowSize(bd.window.sdl, &width, &height);
    int drawable_width = 0;
    int drawable_height = 0;
    SDL_GL_GetDrawableSize(bd.window.sdl, &drawable_width, &drawable_height);
    if (drawable_width <= 0 || drawable_height <= 0 || (drawable_width == width && drawable_height == height)) return;
    if (bd.frame.stretched) return;
    const ScreenRect rect = presentation_rect(drawable_width, drawable_height, width, height);
    width = rect.width;
    height = rect.height;
}

// The offscreen frame comes into use when the window's buffer has another
// size than the frame (a desktop of another size, or more pixels than
// points on a scaled desktop).
bool fit_frame() {
    Backend& bd = backend();
    if (!bd.current) return true;
    Frame& frame = bd.frame;
    int32_t width = 0;
    int32_t height = 0;
    frame_pixels(width, height);
    if (width <= 0 || height <= 0) return true;
    // A driver that takes no frame of the picture's size draws at the
    // game's size, stretched.
    if (!frame.stretched && !frame_fits(width, height)) {
        frame.stretched = true;
        frame_pixels(width, height);
    }
    if (frame.framebuffer == 0) {
        int drawable_width = 0;
        int drawable_height = 0;
        SDL_GL_GetDrawableSize(bd.window.sdl, &drawable_width, &drawable_height);
        if (drawable_width == width && drawable_height == height) return true;
        return make_frame(frame, width, height);
    }
    // A frame of a new size holds nothing yet.
    if (width != frame.width || height != frame.height) {
        size_frame(frame, width, height);
        bd.redraw_due = true;
    }
    return true;
}

void release_frame() {
    Frame& frame = backend().frame;
    if (frame.framebuffer != 0) {
        glDeleteFramebuffers(1, &frame.framebuffer);
        glDeleteTextures(1, &frame.colour);
        glDeleteRenderbuffers(1, &frame.depth);
    }
    const bool stretched = frame.stretched;
    frame = Frame{};
    frame.stretched = stretched;
}

void renew_window_buffer() {
    Backend& bd = backend();
    if (!bd.current) return;
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(bd.window.sdl, &width, &height);
    if (width == bd.buffer_width && height == bd.buffer_height) return;
    bd.buffer_width = width;
    bd.buffer_height = height;
    WindowBufferDrawing drawing;
    drawing.clear_black();
    swap_window(bd.window.sdl);
    // The buffers are new, and none holds the frame.
    forget_presents(bd.egl.history);
    record_present(bd.egl.history, {0, 0, width, height});
}

ContextStep create_context(DeviceContext* dc, Context*& context) {
    context = nullptr;
    Backend& bd = backend();
    if (!drawable(dc)) return ContextStep::CreateContext;
    Window* window = &bd.window;
    SDL_GLContext sdl = SDL_GL_CreateContext(window->sdl);
    if (!sdl) return ContextStep::CreateContext;
    bd.context.sdl = sdl;
    context = &bd.context;
    // SDL makes a new context current at once; it is made current here
    // as a step of its own, so that its failure is told apart.
    SDL_GL_MakeCurrent(window->sdl, nullptr);
    if (SDL_GL_MakeCurrent(window->sdl, sdl) != 0) return ContextStep::MakeCurrent;
    bd.current = true;
    SDL_GL_SetSwapInterval(0);
    bd.swaps_paced = false;
    SDL_GL_GetDrawableSize(window->sdl, &bd.buffer_width, &bd.buffer_height);
    if (!format_obtained()) return ContextStep::NoDoubleBuffer;
    int depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    // Small depth offsets of the board must fall within one depth step, so
    // a deeper buffer than 16 bits would change what shows.
    if (depth != 16 && !make_frame(bd.frame, bd.width, bd.height)) return ContextStep::NoOffscreenFrame;
    return ContextStep::Ready;
}

void delete_context(Context* context) {
    Backend& bd = backend();
    if (!context || context != &bd.context || !context->sdl) return;
    if (bd.current) {
        release_frame();
        release_frame_copy();
    }
    if (bd.window.sdl) SDL_GL_MakeCurrent(bd.window.sdl, nullptr);
    bd.current = false;
    bd.egl = EglPresent{};
    bd.frame_copy = FrameCopy{};
    SDL_GL_DeleteContext(context->sdl);
    context->sdl = nullptr;
}

bool frame_kept(DeviceContext* dc) { return drawable(dc) && backend().current && backend().frame.framebuffer != 0; }

void swap_buffers(DeviceContext* dc) {
    Backend& bd = backend();
    if (!drawable(dc) || !bd.current) return;
    Window* window = &bd.window;
    // GL that draws on a destroyed window reads its size back from a failed
    // request and can stall on a frame; the close follows at the next poll.
    if (bd.window_gone || !desktop_window_alive()) {
        bd.window_gone = true;
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window->sdl, &width, &height);
    const bool renewed = width != bd.buffer_width || height != bd.buffer_height;
    bd.buffer_width = width;
    bd.buffer_height = height;
    if (renewed) forget_presents(bd.egl.history);
    record_present(bd.egl.history, {0, 0, width, height});
    if (bd.frame.framebuffer == 0) {
        swap_window(window->sdl);
        // The frame went to a buffer the driver may have kept at its old
        // size: it has to be drawn again, which only the loop can do.
        if (renewed) bd.redraw_due = true;
        return;
    }
    // The frame is kept offscreen, so a buffer the driver may have kept at
    // its old size only takes the same frame again.
    for (int times = renewed ? 2 : 1; times > 0; --times) {
        present(bd.frame, width, height);
        swap_window(window->sdl);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, bd.frame.framebuffer);
}

namespace {

bool whole_swap(DeviceContext* dc) {
    swap_buffers(dc);
    return false;
}

// The buffer EGL hands back is brought up to the frame where its age says
// what it lacks, else the whole frame is copied into it; either way only
// the part that changed since the last present is sent as damage. The
// picture is the frame's place on the window from the top, as
// presentation_rect gives it; the part, to, is in GL's rows from the bottom.
bool present_part_egl(DeviceContext* dc, const Frame& frame, const ScreenRect& picture, const ScreenRect& to,
                      int32_t window_width, int32_t window_height) {
    Backend& bd = backend();
    EglPresent& egl = bd.egl;
    void* display = egl.current_display();
    void* surface = egl.current_surface(egl_draw);
    int32_t age = 0;
    if (!egl.query_surface(display, surface, egl_buffer_age, &age)) age = 0;
    const ScreenRect frame_rect{picture.x, window_height - picture.y - picture.height, frame.width, frame.height};
    ScreenRect copy;
    const bool partial = stale_part(egl.history, age, to, copy) && bounding_rect(copy, frame_rect) == frame_rect;
    if (partial) {
        WindowBufferDrawing drawing;
        drawing.blit(frame, {copy.x - frame_rect.x, copy.y - frame_rect.y, copy.width, copy.height}, copy, false);
    } else {
        present(frame, window_width, window_height);
    }
    const int32_t damage[4] = {to.x, to.y, to.width, to.height};
    if (!egl.swap_with_damage(display, surface, damage, 1)) return whole_swap(dc);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
    record_present(egl.history, to);
    return partial;
}

}  // namespace

// Where the rest of the window shows the last frame already, the part
// redrawn is blitted into the window's back buffer and copied from there to
// the screen, where the desktop copies a part of a buffer; anything else
// takes the whole swap.
bool swap_buffers_part(DeviceContext* dc, int32_t left, int32_t bottom, int32_t width, int32_t height) {
    Backend& bd = backend();
    if (!frame_kept(dc) || bd.window_gone || !desktop_window_alive()) return whole_swap(dc);
    int window_width = 0;
    int window_height = 0;
    SDL_GL_GetDrawableSize(bd.window.sdl, &window_width, &window_height);
    const Frame& frame = bd.frame;
    const ScreenRect rect = presentation_rect(window_width, window_height, frame.width, frame.height);
    // A frame stretched over the screen, or a buffer of a new size, takes
    // the whole swap.
    if (window_width != bd.buffer_width || window_height != bd.buffer_height || rect.width != frame.width ||
        rect.height != frame.height)
        return whole_swap(dc);
    const ScreenRect to{rect.x + left, window_height - rect.y - rect.height + bottom, width, height};
    if (egl_presents_part()) return present_part_egl(dc, frame, rect, to, window_width, window_height);
    bool presented = false;
    {
        WindowBufferDrawing drawing;
        drawing.blit(frame, {left, bottom, width, height}, to, false);
        presented = desktop_present_part(to.x, to.y, width, height);
    }
    if (!presented) swap_buffers(dc);
    return presented;
}

}  // namespace platform
