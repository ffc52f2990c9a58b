#include "render/scene.h"

#include "model/layout.h"
#include "platform/gl.h"
#include "render/font.h"
#include "render/gl_layer.h"
#include "render/menu_screen.h"
#include "render/puzzle_view.h"
#include "render/tga.h"
#include "shell/menu.h"

namespace {

int32_t frame_pixel_width = 0;
int32_t frame_pixel_height = 0;
int32_t viewport_width = 800;
int32_t viewport_height = 600;
double viewport_aspect = 800.0 / 600.0;

void set_projection(int32_t width, int32_t height) {
    gfx::set_projection(gfx::perspective(field_of_view_degrees,
                                         static_cast<double>(width) / static_cast<double>(height),
                                         static_cast<double>(0.1f), 100.0));
}

}  // namespace

void init_scene(int32_t width, int32_t height) {
    // Without shaders nothing is drawn but the clear; start-up goes on.
    gfx::start();
    // Without a picture the background is plain white; start-up goes on.
    load_background_texture();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    // Strictly nearer only: where two primitives share a depth the one drawn
    // first stays visible, which the puzzle view relies on.
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    set_projection(width, height);
    build_font();
}

void set_frame_pixels(int32_t width, int32_t height) {
    frame_pixel_width = width;
    frame_pixel_height = height;
}

void resize_scene(int32_t width, int32_t height) {
    if (height == 0) height = 1;
    if (frame_pixel_width > 0 && frame_pixel_height > 0) {
        glViewport(0, 0, frame_pixel_width, frame_pixel_height);
        // One pixel wide at the client size, as wide again at the frame's.
        gfx::set_line_width(static_cast<float>(frame_pixel_height) / static_cast<float>(height));
        viewport_width = frame_pixel_width;
        viewport_height = frame_pixel_height;
    } else {
        glViewport(0, 0, width, height);
        viewport_width = width;
        viewport_height = height;
    }
    viewport_aspect = static_cast<double>(width) / static_cast<double>(height);
    set_projection(width, height);
}

void draw_scene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gfx::load_identity();
    // The camera offset of the background and of the puzzle view.
    gfx::translate(0.0f, 0.0f, puzzle_depth);
    draw_background();
    if (game_mode == 0) {
        // Menu elements are placed in eye coordinates.
        gfx::load_identity();
        for (const Button& button : buttons) draw_button(button);
        if (menu_page == Options) {
            draw_mode_marker();
        } else if (menu_page == About) {
            draw_about_titles();
        }
        draw_notice();
    } else if (game_mode == 1) {
        draw_puzzle_view();
    }
}

void draw_scene_part(const FrameRect& part) {
    if (part.empty()) return;
    // The scissor also bounds the clear, and each pixel inside it gets what
    // the primitives covering it give in a whole frame.
    glScissor(part.left, part.bottom, part.right - part.left + 1, part.top - part.bottom + 1);
    glEnable(GL_SCISSOR_TEST);
    draw_scene();
    glDisable(GL_SCISSOR_TEST);
}

FrameChange plan_frame(const DrawnState& shown, const DrawnState& now, bool whole_due, bool frame_kept) {
    if (whole_due) return {true, {}};
    FrameChange change = frame_change(shown, now);
    if (change.any() && !frame_kept) change.whole = true;
    return change;
}

void draw_frame(const FrameChange& change) {
    if (change.whole)
        draw_scene();
    else
        draw_scene_part(change.part);
}

void scene_viewport(int32_t& width, int32_t& height, double& aspect) {
    width = viewport_width;
    height = viewport_height;
    aspect = viewport_aspect;
}

void draw_background() {
    gfx::push_matrix();
    // One unit behind the puzzle plane, behind everything else.
    gfx::translate(0.0f, 0.0f, -1.0f);
    gfx::set_colour(1.0f, 1.0f, 1.0f);
    // Without a picture the quad is plain white.
    gfx::bind_texture(background_image.texture_id);
    // The picture stays bound for the rest of the frame, and nothing after
    // this gives a texture coordinate: every later primitive is modulated by
    // the picture at (0, 5), the mean of its four corner pixels.
    static constexpr gfx::Vertex corners[4] = {
        {-20.0f, -20.0f, 0.0f}, {20.0f, -20.0f, 0.0f}, {20.0f, 20.0f, 0.0f}, {-20.0f, 20.0f, 0.0f}};
    static constexpr float tex_coords[4][2] = {{0.0f, 0.0f}, {5.0f, 0.0f}, {5.0f, 5.0f}, {0.0f, 5.0f}};
    gfx::draw_textured_quad(corners, tex_coords);
    gfx::pop_matrix();
}
