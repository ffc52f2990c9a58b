// The scene's own small GL layer, of OpenGL ES 2 and WebGL level: one shader
// pair that gives colour times texture, a streamed vertex buffer, and a
// matrix stack kept here with the float arithmetic of GL's fixed-function
// path, so that every vertex lands on the pixel it did there. The colour
// and the texture coordinate are held like GL's current values; a quad is
// drawn as the two triangles GL made of it. Everything lives in gfx:: so
// that no call reads as one of GL's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gfx {

// Column-major, as GL keeps its matrices.
struct Matrix {
    float m[16];
    bool operator==(const Matrix&) const = default;
};

// x, y, z with w = 1.
struct Vertex {
    float x;
    float y;
    float z;
};

Matrix identity();
// a * b, summed in GL's order.
Matrix multiply(const Matrix& a, const Matrix& b);
// m * T(x, y, z), as GL's translation changes the current matrix.
Matrix translate(const Matrix& m, float x, float y, float z);
// The GL utility library's perspective: worked out in double, kept in float.
Matrix perspective(double fovy_degrees, double aspect, double near, double far);

// The vertex order of the two triangles of a quad with corners 0 .. 3, and
// of the quad of a strip's vertices i .. i + 3: the order GL drew them in,
// on which the depth of every pixel's rounding depends.
extern const uint8_t quad_triangles[6];
extern const uint8_t strip_quad_triangles[6];

// The corners, in clip coordinates, of the thin quad that covers what a
// line of the width in pixels covers where the driver draws wide lines: as
// wide as the line across its minor axis, as long as it along its major
// one. Clip coordinates are x, y, z, w.
void wide_line_corners(const Matrix& model_view_projection, const Vertex& a, const Vertex& b, float width,
                       int32_t viewport_width, int32_t viewport_height, float out[4][4]);

// Once per context, when it has become current: the program, the buffer
// and the white texture drawn in place of a missing picture. False when
// the driver offers no shaders or the program does not build; then nothing
// is drawn.
bool start();

void set_projection(const Matrix& projection);
// The model-view stack, as GL's: the top is the current matrix.
void load_identity();
void push_matrix();
void pop_matrix();
void translate(float x, float y, float z);

// Held until changed, for every vertex after it.
void set_colour(float r, float g, float b);
void set_colour_bytes(uint8_t r, uint8_t g, uint8_t b);
void set_tex_coord(float s, float t);
// 0 draws as a plain white texture, as GL draws without a texture image.
void bind_texture(uint32_t texture);

// Lines wider than the driver draws become thin quads.
void set_line_width(float width);
void draw_line(const Vertex& a, const Vertex& b);
// Always as quads; draw_line takes it where the driver's lines are too
// thin.
void draw_line_as_quad(const Vertex& a, const Vertex& b);
void draw_quad(const Vertex (&corners)[4]);
// With a texture coordinate per corner; the last one stays held after it.
void draw_textured_quad(const Vertex (&corners)[4], const float (&tex_coords)[4][2]);

// Triangles that stay in a buffer of their own, drawn by range.
uint32_t make_triangle_buffer(const Vertex* vertices, size_t count);
// Its vertices replaced; draws before it keep the ones they were given.
void fill_triangle_buffer(uint32_t buffer, const Vertex* vertices, size_t count);
void draw_triangles(uint32_t buffer, int32_t first, int32_t count);

}  // namespace gfx
