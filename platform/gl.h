// OpenGL with the framebuffer-object entry points the frame needs: the GL
// vendor library exports them on Linux; Windows' opengl32 exports GL 1.1
// only, so there a loader fetches them once a context is current.
#pragma once

#if defined(_WIN32)
#include <GL/glew.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif
