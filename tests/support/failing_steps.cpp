// Each SDL or GL call below stands in for the library's own in this
// executable, and forwards to it unless its step is the one failing.
#include "tests/support/failing_steps.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "platform/gl.h"

namespace failing_steps {

namespace {

Step failing = Step::None;

// The library's own call, which must be there: a stand-in with nothing to
// forward to would fail every test for a reason no test names.
template <typename F>
F real(const char* name) {
    void* address = dlsym(RTLD_NEXT, name);
    if (!address) {
        std::fprintf(stderr, "failing_steps: no %s after this executable's own\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(address);
}

}  // namespace

void fail(Step step) { failing = step; }

}  // namespace failing_steps

using failing_steps::Step;

extern "C" {

int SDL_InitSubSystem(Uint32 flags) {
    static const auto next = failing_steps::real<int (*)(Uint32)>("SDL_InitSubSystem");
    if (failing_steps::failing == Step::StartVideo && (flags & SDL_INIT_VIDEO))
        return SDL_SetError("failing on purpose");
    return next(flags);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    static const auto next =
        failing_steps::real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
    if (failing_steps::failing == Step::CreateWindow) return nullptr;
    return next(title, x, y, w, h, flags);
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    static const auto next = failing_steps::real<SDL_GLContext (*)(SDL_Window*)>("SDL_GL_CreateContext");
    if (failing_steps::failing == Step::CreateContext) return nullptr;
    return next(window);
}

int SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
    static const auto next = failing_steps::real<int (*)(SDL_Window*, SDL_GLContext)>("SDL_GL_MakeCurrent");
    if (failing_steps::failing == Step::MakeCurrent && context) return SDL_SetError("failing on purpose");
    return next(window, context);
}

// A double-buffered format is what the game wants, and a 16-bit depth
// buffer of the window's own would need no offscreen frame to fail.
int SDL_GL_GetAttribute(SDL_GLattr attr, int* value) {
    static const auto next = failing_steps::real<int (*)(SDL_GLattr, int*)>("SDL_GL_GetAttribute");
    const int result = next(attr, value);
    if (failing_steps::failing == Step::NoDoubleBuffer && attr == SDL_GL_DOUBLEBUFFER) *value = 0;
    if (failing_steps::failing == Step::NoOffscreenFrame && attr == SDL_GL_DEPTH_SIZE) *value = 24;
    return result;
}

GLenum APIENTRY glCheckFramebufferStatus(GLenum target) {
    static const auto next = failing_steps::real<GLenum(APIENTRY*)(GLenum)>("glCheckFramebufferStatus");
    if (failing_steps::failing == Step::NoOffscreenFrame) return GL_FRAMEBUFFER_UNSUPPORTED;
    return next(target);
}

}  // extern "C"
