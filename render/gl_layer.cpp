/*
 * Turns vertices into GL draws with one shader program, working from a single file-wide state that
 * mirrors what GL was last told. Setters change matrices, colour, texture or line width. Lines and
 * quads are expanded into four-component vertices and pass through upload_mvp, stream and
 * point_positions, where each step is skipped if GL already has the result, before glDrawArrays
 * runs. Triangles kept in their own buffers skip the streaming step. start has to succeed in the
 * current context first; while the program is 0, the draw functions return without drawing.
 */
#include "render/gl_layer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/gl.h"

namespace gfx {

namespace {

// The shaders below are in the GLSL that platform::glsl_header names.
constexpr const char* shader_header = platform::glsl_header;

// The fixed-function path's own steps: the position as a four-component
// attribute with w = 1, colour and texture coordinate passed through, and
// the texture sampled projectively and multiplied by the colour.
constexpr const char* vertex_source = R"(
attribute vec4 position;
attribute vec4 colour;
attribute vec4 tex_coord;
uniform mat4 model_view_projection;
varying vec4 v_colour;
varying vec4 v_tex_coord;
void main() {
    gl_Position = model_view_projection * position;
    v_colour = colour;
    v_tex_coord = tex_coord;
}
)";

constexpr const char* fragment_source = R"(
uniform sampler2D picture;
varying vec4 v_colour;
varying vec4 v_tex_coord;
void main() {
    gl_FragColor = v_colour * texture2DProj(picture, v_tex_coord);
}
)";

// Fixed attribute locations, bound by name in link_program, so the rest of the code needs no
// lookups.
enum Attribute : GLuint { Position = 0, Colour = 1, TexCoord = 2 };

// The defaults matter: start assigns a fresh Layer, which makes every cached value forget the
// buffers and matrices of an earlier context.
struct Layer {
    GLuint program = 0;
    GLuint stream = 0;
    GLuint white = 0;
    GLint mvp_location = -1;
    Matrix projection{};
    std::vector<Matrix> stack{identity()};
    bool mvp_due = true;
    // What the stream buffer holds and what the position attribute reads, so
    // that the next draw of the same vertices (every tile, most lines)
    // uploads and points nothing again.
    std::vector<float> streamed;
    // Buffer 0 matches no generated buffer, so the first draw after start has to set the pointer.
    GLuint positions_buffer = 0;
    GLint positions_size = 0;
    GLsizei positions_stride = 0;
    float line_width = 1;
    float widest_line = 1;
};

Layer layer;

// Returns 0 on failure, with the shader object already deleted. The null length array tells GL
// that both strings end in a zero byte; GL joins them in order, so the header precedes the body.
GLuint compile(GLenum type, const char* body) {
    const GLuint shader = glCreateShader(type);
    if (shader == 0) return 0;
    const char* parts[2] = {shader_header, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 if either shader or the link fails. Locations are bound before glLinkProgram because a
// binding only takes effect at the next link.
GLuint link_program() {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_source);
    GLuint program = 0;
    if (vertex != 0 && fragment != 0) program = glCreateProgram();
    if (program != 0) {
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glBindAttribLocation(program, Position, "position");
        glBindAttribLocation(program, Colour, "colour");
        glBindAttribLocation(program, TexCoord, "tex_coord");
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Deleting an attached shader only marks it: it lives on until the program is gone. This runs
    // after failures too, so one good shader is not left behind when the other fails.
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return program;
}

// Keeps the current texture binding.
GLuint make_white_texture() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps. With only level 0 present the texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return texture;
}

// Matrix changes only set mvp_due, so a run of them costs one upload at the next draw. The
// projection stands on the left: a vertex goes through the model-view matrix first.
void upload_mvp() {
    if (!layer.mvp_due) return;
    const Matrix mvp = multiply(layer.projection, layer.stack.back());
    glUniformMatrix4fv(layer.mvp_location, 1, GL_FALSE, mvp.m);
    layer.mvp_due = false;
}

// The stream buffer's new contents, unless it holds them already.
void stream(const float* values, size_t count) {
    if (layer.streamed.size() == count && std::equal(values, values + count, layer.streamed.begin())) return;
    glBindBuffer(GL_ARRAY_BUFFER, layer.stream);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(float)), values, GL_STREAM_DRAW);
    layer.streamed.assign(values, values + count);
}

// The attribute remembers the buffer bound at the moment of glVertexAttribPointer, hence the bind
// just before it. New data in the same buffer needs no new pointer, which is why only buffer, size
// and stride are compared.
void point_positions(GLuint buffer, GLint size, GLsizei stride) {
    if (buffer == layer.positions_buffer && size == layer.positions_size && stride == layer.positions_stride) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glVertexAttribPointer(Position, size, GL_FLOAT, GL_FALSE, stride, nullptr);
    layer.positions_buffer = buffer;
    layer.positions_size = size;
    layer.positions_stride = stride;
}

// Vertices of four components from the stream buffer.
void draw_streamed(GLenum mode, const float* vertices, GLsizei count) {
    if (layer.program == 0) return;
    upload_mvp();
    stream(vertices, static_cast<size_t>(count) * 4);
    point_positions(layer.stream, 4, 0);
    glDrawArrays(mode, 0, count);
}

}  // namespace

// Corners run round the edge here, and the two triangles share the diagonal 1-3. A strip numbers
// its corners in zigzag, so its edge runs 0, 1, 3, 2 and the shared diagonal is 0-3.
const uint8_t quad_triangles[6] = {0, 1, 3, 1, 2, 3};
const uint8_t strip_quad_triangles[6] = {0, 1, 3, 2, 0, 3};

Matrix identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix p;
    // Column times four plus row: row 1 of column 3 is m[13].
    const auto A = [&](int row, int col) { return a.m[col * 4 + row]; };
    const auto B = [&](int row, int col) { return b.m[col * 4 + row]; };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            p.m[j * 4 + i] = A(i, 0) * B(0, j) + A(i, 1) * B(1, j) + A(i, 2) * B(2, j) + A(i, 3) * B(3, j);
    return p;
}

// Only the last column changes. The offset is taken along the axes of m, so it applies before what
// m already does. From the identity, (2, 3, 4) gives m[12] to m[14] = 2, 3, 4 and leaves m[15] at
// 1.
Matrix translate(const Matrix& m, float x, float y, float z) {
    Matrix t = m;
    for (int i = 0; i < 4; ++i) t.m[12 + i] = m.m[i] * x + m.m[4 + i] * y + m.m[8 + i] * z + m.m[12 + i];
    return t;
}

// Input that would divide by zero yields the identity. For 90 degrees and aspect 2, the cotangent
// of 45 degrees is about 1, so m[5] is 1 and m[0] is 0.5. With near 1 and far 3, m[10] is -2 and
// m[14] is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
Matrix perspective(double fovy_degrees, double aspect, double near, double far) {
    const double pi = 3.14159265358979323846;
    const double radians = fovy_degrees / 2 * pi / 180;
    const double depth = far - near;
    const double sine = std::sin(radians);
    Matrix p = identity();
    if (depth == 0 || sine == 0 || aspect == 0) return p;
    const double cotangent = std::cos(radians) / sine;
    p.m[0] = static_cast<float>(cotangent / aspect);
    p.m[5] = static_cast<float>(cotangent);
    p.m[10] = static_cast<float>(-(far + near) / depth);
    // Together with m[15] = 0 this makes the clip w equal to -z, the distance in front of the
    // camera.
    p.m[11] = -1;
    p.m[14] = static_cast<float>(-2 * near * far / depth);
    p.m[15] = 0;
    return p;
}

void wide_line_corners(const Matrix& mvp, const Vertex& a, const Vertex& b, float width, int32_t viewport_width,
                       int32_t viewport_height, float out[4][4]) {
    float clip[2][4];
    const Vertex ends[2] = {a, b};
    for (int e = 0; e < 2; ++e)
        for (int i = 0; i < 4; ++i)
            clip[e][i] = mvp.m[i] * ends[e].x + mvp.m[4 + i] * ends[e].y + mvp.m[8 + i] * ends[e].z + mvp.m[12 + i];
    // The direction in pixels decides the axis the width is taken across.
    const float dx = (clip[1][0] / clip[1][3] - clip[0][0] / clip[0][3]) * static_cast<float>(viewport_width);
    const float dy = (clip[1][1] / clip[1][3] - clip[0][1] / clip[0][3]) * static_cast<float>(viewport_height);
    // Device units span 2 across the viewport, so dx and dy are both twice the pixel distance,
    // which does not affect the comparison. Exact diagonals and lines of no length count as
    // x-major.
    const bool x_major = std::fabs(dx) >= std::fabs(dy);
    // GL draws a line that is not smoothed as wide as its width rounded to
    // whole pixels. Half that in normalised device units, scaled by w so
    // that the offset stays the same number of pixels after the division.
    const float pixels = std::max(1.0f, std::round(width));
    // The viewport is 2 units across, so half of n pixels is n / size. A width of 3 in a viewport
    // 600 high gives 0.005 to each side, together 0.01 units or 3 pixels.
    const float half = pixels / static_cast<float>(x_major ? viewport_height : viewport_width);
    const int axis = x_major ? 1 : 0;
    // Each pair is an end of the line and a side of it. They run round the edge of the quad, as
    // quad_triangles expects.
    const int order[4][2] = {{0, -1}, {1, -1}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        const float* c = clip[order[k][0]];
        for (int i = 0; i < 4; ++i) out[k][i] = c[i];
        out[k][axis] += static_cast<float>(order[k][1]) * half * c[3];
    }
}

bool start() {
    // Reset before anything can fail, so that a failed start leaves program at 0 and the draws
    // turned off.
    layer = Layer{};
    if (!platform::load_gl_entry_points()) return false;
    layer.program = link_program();
    if (layer.program == 0) return false;
    glUseProgram(layer.program);
    layer.mvp_location = glGetUniformLocation(layer.program, "model_view_projection");
    // Uniforms are set on the program in use, so this has to follow glUseProgram. The sampler
    // reads texture unit 0.
    glUniform1i(glGetUniformLocation(layer.program, "picture"), 0);
    glGenBuffers(1, &layer.stream);
    layer.white = make_white_texture();
    glEnableVertexAttribArray(Position);
    // With their arrays off, colour and texture coordinate come from the held values below, one
    // for all vertices of a draw. The last component of the coordinate is 1 because the shader
    // divides by it.
    glDisableVertexAttribArray(Colour);
    glDisableVertexAttribArray(TexCoord);
    glVertexAttrib4f(Colour, 1, 1, 1, 1);
    glVertexAttrib4f(TexCoord, 0, 0, 0, 1);
    GLfloat range[2] = {1, 1};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
    layer.widest_line = range[1];
    return true;
}

void set_projection(const Matrix& projection) {
    layer.projection = projection;
    layer.mvp_due = true;
}

void load_identity() {
    layer.stack.back() = identity();
    layer.mvp_due = true;
}

// The new top equals the old one, so no upload falls due.
void push_matrix() { layer.stack.push_back(layer.stack.back()); }

// The bottom matrix stays even when pops outnumber pushes, since the other functions read the top
// without checking.
void pop_matrix() {
    if (layer.stack.size() < 2) return;
    layer.stack.pop_back();
    layer.mvp_due = true;
}

void translate(float x, float y, float z) {
    layer.stack.back() = gfx::translate(layer.stack.back(), x, y, z);
    layer.mvp_due = true;
}

// Without a program the entry points may be missing too: every call that
// reaches GL checks for it.
void set_colour(float r, float g, float b) {
    if (layer.program != 0) glVertexAttrib4f(Colour, r, g, b, 1.0f);
}

// As GL turns colour bytes into floats.
void set_colour_bytes(uint8_t r, uint8_t g, uint8_t b) {
    set_colour(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f);
}

void set_tex_coord(float s, float t) {
    if (layer.program != 0) glVertexAttrib4f(TexCoord, s, t, 0.0f, 1.0f);
}

void bind_texture(uint32_t texture) {
    if (layer.program != 0) glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : layer.white);
}

// The full width is kept beside the clamped one, because draw_line compares it with the limit:
// with a limit of 1, a width of 3 sets GL to 1 and sends lines to draw_line_as_quad.
void set_line_width(float width) {
    layer.line_width = width;
    glLineWidth(std::min(width, layer.widest_line));
}

void draw_line(const Vertex& a, const Vertex& b) {
    if (layer.line_width > layer.widest_line) {
        draw_line_as_quad(a, b);
        return;
    }
    const float vertices[8] = {a.x, a.y, a.z, 1, b.x, b.y, b.z, 1};
    draw_streamed(GL_LINES, vertices, 2);
}

void draw_line_as_quad(const Vertex& a, const Vertex& b) {
    if (layer.program == 0) return;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    float corners[4][4];
    wide_line_corners(multiply(layer.projection, layer.stack.back()), a, b, layer.line_width, viewport[2], viewport[3],
                      corners);
    float vertices[24];
    for (int k = 0; k < 6; ++k) std::copy_n(corners[quad_triangles[k]], 4, vertices + 4 * k);
    // The corners are in clip coordinates already.
    const Matrix kept = layer.stack.back();
    // Both matrices become the identity for this one draw, so the corners reach GL with their own
    // w and are divided by it there. mvp_due is set again after restoring, or the next draw would
    // still use the identity.
    const Matrix projection = layer.projection;
    layer.stack.back() = identity();
    layer.projection = identity();
    layer.mvp_due = true;
    draw_streamed(GL_TRIANGLES, vertices, 6);
    layer.stack.back() = kept;
    layer.projection = projection;
    layer.mvp_due = true;
}

void draw_quad(const Vertex (&corners)[4]) {
    float vertices[24];
    for (int k = 0; k < 6; ++k) {
        const Vertex& v = corners[quad_triangles[k]];
        const float xyzw[4] = {v.x, v.y, v.z, 1};
        std::copy_n(xyzw, 4, vertices + 4 * k);
    }
    draw_streamed(GL_TRIANGLES, vertices, 6);
}

void draw_textured_quad(const Vertex (&corners)[4], const float (&tex_coords)[4][2]) {
    if (layer.program == 0) return;
    // Each vertex is 8 floats, 32 bytes: position first, texture coordinate from byte 16.
    float vertices[6 * 8];
    for (int k = 0; k < 6; ++k) {
        const int c = quad_triangles[k];
        const Vertex& v = corners[c];
        const float row[8] = {v.x, v.y, v.z, 1, tex_coords[c][0], tex_coords[c][1], 0, 1};
        std::copy_n(row, 8, vertices + 8 * k);
    }
    upload_mvp();
    stream(vertices, std::size(vertices));
    point_positions(layer.stream, 4, 8 * sizeof(float));
    glVertexAttribPointer(TexCoord, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<const void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(TexCoord);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // Other draws supply no coordinates per vertex, so the array must be off again for them to use
    // the held value.
    glDisableVertexAttribArray(TexCoord);
    set_tex_coord(tex_coords[3][0], tex_coords[3][1]);
}

// Without a program the result is 0, which fill_triangle_buffer and draw_triangles both ignore.
uint32_t make_triangle_buffer(const Vertex* vertices, size_t count) {
    if (layer.program == 0) return 0;
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    fill_triangle_buffer(buffer, vertices, count);
    return buffer;
}

void fill_triangle_buffer(uint32_t buffer, const Vertex* vertices, size_t count) {
    if (buffer == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices, GL_STATIC_DRAW);
}

// first and count are in vertices, not triangles: the second triangle alone is first 3, count 3.
void draw_triangles(uint32_t buffer, int32_t first, int32_t count) {
    if (layer.program == 0 || buffer == 0 || count <= 0) return;
    upload_mvp();
    // Three packed floats per vertex; GL fills in w = 1. The stream buffer keeps its contents, so
    // a later streamed draw of the same vertices only has to point back to it.
    point_positions(buffer, 3, 0);
    glDrawArrays(GL_TRIANGLES, first, count);
}

}  // namespace gfx
