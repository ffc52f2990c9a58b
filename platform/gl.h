// OpenGL with the entry points beyond GL 1.1 that the frame and the scene's
// shaders need: the GL vendor library exports them on Linux; Windows'
// opengl32 exports GL 1.1 only, so there a loader fetches them once a
// context is current.
#pragma once

#if defined(_WIN32)
#include <GL/glew.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace platform {

// The one place that knows which GLSL the target speaks: shaders are written
// in the subset that GLSL 1.20 and GLSL ES 1.00 share. A pixel of an ES
// target needs full float precision to equal the desktop's.
#if defined(__EMSCRIPTEN__)
constexpr const char* glsl_header = "#version 100\nprecision highp float;\n";
#else
constexpr const char* glsl_header = "#version 120\n";
#endif

// With a context current: whether the calls above can be made. The loader
// may run again for every new context.
inline bool load_gl_entry_points() {
#if defined(_WIN32)
    return glewInit() == GLEW_OK;
#else
    return true;
#endif
}

}  // namespace platform
