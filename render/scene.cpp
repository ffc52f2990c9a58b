#include "render/scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "render/font.h"
#include "render/tga.h"

namespace {

void set_projection(int32_t width, int32_t height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), static_cast<double>(0.1f), 100.0);
}

}  // namespace

void init_scene(int32_t width, int32_t height) {
    // Without a picture the background is plain white; start-up goes on.
    load_background_texture();
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    // Strictly nearer only: where two primitives share a depth the one drawn
    // first stays visible, which the puzzle view relies on.
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    set_projection(width, height);
    glMatrixMode(GL_MODELVIEW);
    build_font();
}

void resize_scene(int32_t width, int32_t height) {
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    set_projection(width, height);
    glMatrixMode(GL_MODELVIEW);
}
