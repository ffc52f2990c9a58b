// The scene's GL layer against GL's fixed-function path in the same
// context: its matrices against those GL keeps for the same calls, read
// back bit for bit, and what it draws against what the fixed-function
// calls draw, colour and depth pixel for pixel.
#include "render/gl_layer.h"

#include <gtest/gtest.h>

#include "platform/gl.h"
// After GL with its prototypes.
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "tests/support/platform_probe.h"

namespace gfx {

// The test framework and the messages below find this operator by argument-dependent lookup, which
// is why it is defined in gfx beside Matrix and not in the unnamed namespace. The values come out
// in storage order, the order glLoadMatrixf takes them in.
std::ostream& operator<<(std::ostream& os, const Matrix& matrix) {
    for (float v : matrix.m) os << v << ' ';
    return os;
}

}  // namespace gfx

namespace {

// Takes the name of a matrix query such as GL_MODELVIEW_MATRIX, not the matrix mode GL_MODELVIEW.
// GL writes sixteen floats column by column straight into the array, so the result compares
// element for element with a matrix the layer computed.
gfx::Matrix gl_matrix(GLenum which) {
    gfx::Matrix out{};
    glGetFloatv(which, out.m);
    return out;
}

// Opens a window with a fresh layer for each test and closes it afterwards, so GL state left by
// one case does not reach the next. The program that is current once the layer has started is
// remembered, because a test that switches to the fixed-function path has to put it back.
class GlLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here or in the next check skips the test body, so no test draws without
        // a context. TearDown still runs.
        ASSERT_NE(probe::open_test_window(), nullptr);
        ASSERT_TRUE(gfx::start());
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    }
    void TearDown() override { probe::close_test_window(); }
    GLint program = 0;
};

// One step of a sequence applied to both stacks.
struct Step {
    // The coordinates are read only for Translate. Identity replaces the top matrix and leaves the
    // saved ones below it alone.
    enum Kind { Identity, Translate, Push, Pop } kind;
    float x = 0, y = 0, z = 0;
};

struct StackCase {
    const char* name;
    std::vector<Step> steps;
};

// Names the case in failure output, where the framework would otherwise print the raw bytes of the
// struct.
void PrintTo(const StackCase& c, std::ostream* out) { *out << c.name; }

class ModelViewStack : public GlLayerTest, public ::testing::WithParamInterface<StackCase> {};

// The translations the scene makes, nested as it nests them, with values
// whose products and sums round.
TEST_P(ModelViewStack, EqualsGlsOwn) {
    // The GL calls in the loop act on whichever stack is selected, so model-view must be current
    // before the first step. Our side is kept in a local matrix and a vector of saved copies, and
    // is advanced by the form of translate that returns its result.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gfx::load_identity();
    gfx::Matrix ours = gfx::identity();
    std::vector<gfx::Matrix> kept;
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Identity:
            glLoadIdentity();
            ours = gfx::identity();
            break;
        case Step::Translate:
            glTranslatef(step.x, step.y, step.z);
            ours = gfx::translate(ours, step.x, step.y, step.z);
            break;
        case Step::Push:
            glPushMatrix();
            kept.push_back(ours);
            break;
        case Step::Pop:
            glPopMatrix();
            // Each Pop in a sequence needs an earlier unmatched Push, since back() on an empty
            // vector is undefined and GL would report a stack underflow.
            ours = kept.back();
            kept.pop_back();
            break;
        }
        // Comparing after each step stops at the first one that diverges, before later rounding
        // can hide or spread the difference.
        ASSERT_EQ(ours, gl_matrix(GL_MODELVIEW_MATRIX));
    }
}

// Exactly 157/256, so the constant itself carries no rounding error. In the Text case 0.5 - 0.5 *
// 3 * advance is exactly -0.419921875, while products such as advance * 1.7f do round.
const float advance = 0.61328125f;
// Camera sums to a depth of -31. Cell nests two pushes and checks that a pop restores the outer
// translation before more is added. Menu resets with Identity in mid-sequence, so its depth starts
// again at -20 instead of adding to the -30. The case name becomes part of the test name, so it
// must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Sequences, ModelViewStack,
                         ::testing::Values(StackCase{"Camera",
                                                     {{Step::Translate, 0, 0, -30}, {Step::Translate, 0, 0, -1}}},
                                           StackCase{"Cell",
                                                     {{Step::Translate, 0, 0, -30},
                                                      {Step::Push},
                                                      {Step::Translate, -3.3f, 6.7f, 0},
                                                      {Step::Push},
                                                      {Step::Translate, 7.0f, -9.0f, 0},
                                                      {Step::Pop},
                                                      {Step::Translate, 1.0f / 3.0f, -0.1f, 0.00001f},
                                                      {Step::Pop}}},
                                           StackCase{"Text",
                                                     {{Step::Translate, 0, 0, -30},
                                                      {Step::Translate, -8.5f, 3.25f, 0.01f},
                                                      {Step::Translate, 0.5f - 0.5f * 3 * advance, -0.8f, 0.01f},
                                                      {Step::Translate, advance, 0, 0},
                                                      {Step::Translate, advance * 1.7f, 0, 0},
                                                      {Step::Translate, advance * 0.3f, 0, 0}}},
                                           StackCase{"Menu",
                                                     {{Step::Translate, 0, 0, -30},
                                                      {Step::Identity},
                                                      {Step::Translate, -10.5f, 8.0f, -20.0f},
                                                      {Step::Translate, 0.0f, -0.8f, 0.01f}}}),
                         [](const ::testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });

// The near distance is 0.1f widened to double, which is slightly more than the double 0.1. Writing
// 0.1 here would check a different matrix from the one a float near distance gives. An aspect of
// 800 is that of a view 800 wide and 1 high.
TEST_F(GlLayerTest, PerspectiveEqualsGlus) {
    const struct {
        double aspect;
        double near;
        double far;
    } cases[] = {{800.0 / 600.0, static_cast<double>(0.1f), 100.0},
                 {1.0, static_cast<double>(0.1f), 100.0},
                 {1920.0 / 1080.0, static_cast<double>(0.1f), 100.0},
                 {800.0, static_cast<double>(0.1f), 100.0},
                 {0.3, 1.0, 7.5}};
    glMatrixMode(GL_PROJECTION);
    for (const auto& c : cases) {
        // gluPerspective multiplies onto the current matrix, so without this reset each case would
        // be compounded with the one before.
        glLoadIdentity();
        gluPerspective(45.0, c.aspect, c.near, c.far);
        EXPECT_EQ(gfx::perspective(45.0, c.aspect, c.near, c.far), gl_matrix(GL_PROJECTION_MATRIX)) << c.aspect;
    }
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

// The product the vertices are transformed by: GL forms it from its
// projection and model-view, as glMultMatrixf forms it here.
TEST_F(GlLayerTest, ProductEqualsGlsMultiplication) {
    const gfx::Matrix projection = gfx::perspective(45.0, 800.0 / 600.0, static_cast<double>(0.1f), 100.0);
    // The first three are translations, made mostly of zeros and ones. The last has no zero
    // element, so each term of the sixteen sums contributes and a wrong index or a different order
    // of addition can show.
    const gfx::Matrix model_views[] = {
        gfx::translate(gfx::identity(), 0, 0, -31),
        gfx::translate(gfx::translate(gfx::identity(), 0, 0, -30), -7.123f, 5.77f, 0.01f),
        gfx::translate(gfx::translate(gfx::identity(), -10.5f, 8, -20), 0.61328125f * 5, -0.8f, 0.01f),
        {{0.3f, 1.7f, -2.1f, 0.01f, 5.5f, -0.25f, 3.3f, 0.7f, 1e-3f, 9.0f, -0.6f, 2.2f, -4.0f, 0.125f, 7.75f, 1.0f}},
    };
    glMatrixMode(GL_MODELVIEW);
    for (const gfx::Matrix& model_view : model_views) {
        // glMultMatrixf multiplies on the right of the current matrix, so loading the projection
        // first leaves projection times model-view. The product is formed in the model-view stack
        // and is read back from there.
        glLoadMatrixf(projection.m);
        glMultMatrixf(model_view.m);
        EXPECT_EQ(gfx::multiply(projection, model_view), gl_matrix(GL_MODELVIEW_MATRIX)) << model_view;
    }
    glLoadIdentity();
}

// Colour and depth of the whole frame.
struct Pixels {
    // Pixel i has its four RGBA bytes at i * 4 here and its single value at i in depth.
    std::vector<uint8_t> colour;
    std::vector<uint16_t> depth;
};

// Gives both ways of drawing the same starting state, runs the callback and reads the frame back.
// GL_LESS means that of two fragments with equal stored depth the first drawn stays, so the order
// of calls inside the callback is part of what is compared.
Pixels draw_with(const std::function<void()>& draw) {
    glClearColor(0, 0, 0, 0);
    // The far value reads back as 0xFFFF in unsigned shorts, which is how covered() recognises a
    // pixel nothing was drawn on.
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    draw();
    Pixels out;
    out.colour.resize(800 * 600 * 4);
    out.depth.resize(800 * 600);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, out.colour.data());
    glReadPixels(0, 0, 800, 600, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, out.depth.data());
    return out;
}

// A pixel counts once, whether its depth, its colour or both differ. Both frames must have the
// same size, as only the first one's is used.
size_t differing(const Pixels& a, const Pixels& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.depth.size(); ++i)
        n += a.depth[i] != b.depth[i] || std::memcmp(&a.colour[i * 4], &b.colour[i * 4], 4) != 0;
    return n;
}

// Goes by depth and not colour, so a pixel drawn in the clear colour black still counts.
size_t covered(const Pixels& p) {
    size_t n = 0;
    for (uint16_t d : p.depth) n += d != 0xFFFF;
    return n;
}

// A 2 x 2 picture of four colours, so that the held texture coordinate's
// sample is no plain white.
GLuint tinted_texture() {
    const uint8_t pixels[12] = {255, 128, 64, 200, 255, 100, 128, 64, 255, 90, 230, 180};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A row is 6 bytes. With the default alignment of 4 the second row would be read from byte 8
    // and run to byte 14, past the 12 bytes of the array.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // The default minifying filter wants mipmaps, and with only level 0 supplied the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// Tiles, lines, a textured quad and an extruded solid at the board's depths
// and offsets, which depend on the rounding of every vertex's depth: the
// fixed-function calls and the layer must give the same frame.
TEST_F(GlLayerTest, DrawsTheFixedFunctionPixels) {
    const GLuint texture = tinted_texture();
    const double aspect = 800.0 / 600.0;
    const float z_near = 0.1f;
    // A closed outline of a ring segment, walled like a glyph.
    std::vector<gfx::Vertex> outline;
    // Twelve points half a radian apart, the last at 5.5. The list does not repeat its first
    // point, so both drawing passes close the ring by wrapping the index.
    for (int i = 0; i < 12; ++i) {
        const double a = i * 0.5;
        outline.push_back({static_cast<float>(0.37 * std::cos(a)), static_cast<float>(0.41 * std::sin(a)), 0});
    }
    const float tile = 1.0f;

    const Pixels fixed = draw_with([&] {
        glUseProgram(0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, aspect, static_cast<double>(z_near), 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0, 0, -30);
        glPushMatrix();
        // The quad lies one unit behind the tiles. Its last texture coordinate, (0, 5), stays
        // current afterwards, and since texturing remains on, the tiles, lines and walls are
        // multiplied by that one sample. With repeating and linear filtering it is the mean of the
        // four texels, for red (255 + 200 + 128 + 90) / 4 = 168.25.
        glTranslatef(0, 0, -1);
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex3f(-20, -20, 0);
        glTexCoord2f(5, 0);
        glVertex3f(20, -20, 0);
        glTexCoord2f(5, 5);
        glVertex3f(20, 20, 0);
        glTexCoord2f(0, 5);
        glVertex3f(-20, 20, 0);
        glEnd();
        glPopMatrix();
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 15; ++c) {
                glPushMatrix();
                // Columns are 0.97 apart and tiles 1 wide, so neighbours overlap by 0.03 and depth
                // decides who shows. One step of a 16-bit depth buffer is about 0.14 units at
                // depth 30, far more than these offsets, so a last-bit difference in a vertex can
                // change the winner.
                glTranslatef(-7.3f + c * 0.97f, 5.1f - r * 1.03f, r % 3 == 0 ? 0.01f : 0.00001f * c);
                glColor3ub(static_cast<GLubyte>(17 * c), static_cast<GLubyte>(20 * r), 200);
                glBegin(GL_LINES);
                glVertex3f(0, 0, 0);
                glVertex3f(tile, 0, 0);
                glEnd();
                glBegin(GL_QUADS);
                glVertex3f(0, 0, 0);
                glVertex3f(tile, 0, 0);
                glVertex3f(tile, -tile, 0);
                glVertex3f(0, -tile, 0);
                glEnd();
                glColor3f(0.9f, 0.6f, 0.7f);
                glTranslatef(0.2f, -0.3f, 0.01f);
                glBegin(GL_QUAD_STRIP);
                // Runs one past the end so that the strip returns to point 0: thirteen front and
                // back pairs make twelve walls.
                for (size_t i = 0; i <= outline.size(); ++i) {
                    const gfx::Vertex& p = outline[i % outline.size()];
                    glVertex3d(p.x, p.y, 0.0);
                    glVertex3d(p.x, p.y, -0.01);
                }
                glEnd();
                glPopMatrix();
            }
    });

    const Pixels layer = draw_with([&] {
        glDisable(GL_TEXTURE_2D);
        // The first pass left program 0 current, so the layer's own is restored before it draws.
        glUseProgram(static_cast<GLuint>(program));
        std::vector<gfx::Vertex> walls;
        // Builds the same twelve walls as separate quads, the last from point 11 back to point 0.
        // Each quad's corners are listed in strip order, as strip_quad_triangles indexes them.
        for (size_t i = 0; i + 1 <= outline.size(); ++i) {
            const gfx::Vertex& p = outline[i];
            const gfx::Vertex& q = outline[(i + 1) % outline.size()];
            const gfx::Vertex strip[4] = {{p.x, p.y, 0}, {p.x, p.y, -0.01f}, {q.x, q.y, 0}, {q.x, q.y, -0.01f}};
            for (uint8_t k : gfx::strip_quad_triangles) walls.push_back(strip[k]);
        }
        const uint32_t buffer = gfx::make_triangle_buffer(walls.data(), walls.size());
        gfx::set_projection(gfx::perspective(45.0, aspect, static_cast<double>(z_near), 100.0));
        gfx::load_identity();
        gfx::translate(0, 0, -30);
        gfx::push_matrix();
        gfx::translate(0, 0, -1);
        gfx::set_colour(1, 1, 1);
        gfx::bind_texture(texture);
        gfx::draw_textured_quad({{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}},
                                {{0, 0}, {5, 0}, {5, 5}, {0, 5}});
        gfx::pop_matrix();
        // Keeps the fixed pass's order of line, tile and walls, and writes the offsets with the
        // same float expressions. Changing either on one side alone could alter which fragment
        // wins.
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 15; ++c) {
                gfx::push_matrix();
                gfx::translate(-7.3f + c * 0.97f, 5.1f - r * 1.03f, r % 3 == 0 ? 0.01f : 0.00001f * c);
                gfx::set_colour_bytes(static_cast<uint8_t>(17 * c), static_cast<uint8_t>(20 * r), 200);
                gfx::draw_line({0, 0, 0}, {tile, 0, 0});
                gfx::draw_quad({{0, 0, 0}, {tile, 0, 0}, {tile, -tile, 0}, {0, -tile, 0}});
                gfx::set_colour(0.9f, 0.6f, 0.7f);
                gfx::translate(0.2f, -0.3f, 0.01f);
                gfx::draw_triangles(buffer, 0, static_cast<int32_t>(walls.size()));
                gfx::pop_matrix();
            }
    });
    // Keeps two empty frames from passing as equal. The view is about 34 by 26 units at depth 31
    // and the background quad is 40 by 40, so it should fill all 480000 pixels.
    ASSERT_GT(covered(fixed), 400000u);
    EXPECT_EQ(differing(fixed, layer), 0u);
}

// Where a driver draws no line wider than one pixel, a wide line becomes a
// quad of its width: it covers what the driver's wide line covers, up to
// the pixels where the two round its ends apart.
TEST_F(GlLayerTest, WideLineAsQuadCoversTheWideLine) {
    GLfloat range[2] = {};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
    const struct {
        float width;
        gfx::Vertex a, b;
    } lines[] = {{1.8f, {-5, 0.3f, 0}, {6, 0.3f, 0}},
                 {3.6f, {-5, -2.2f, 0}, {6, -2.2f, 0}},
                 {1.8f, {1.1f, -6, 0}, {1.1f, 5, 0}},
                 {3.6f, {-2.7f, -6, 0}, {-2.7f, 5, 0}},
                 {2.5f, {-4, -3, 0}, {5, 4, 0}}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.width);
        // A driver with a smaller maximum fails the test here; the case is not skipped.
        ASSERT_GE(range[1], line.width) << "the driver draws no line this wide to compare with";
        const auto draw = [&](bool as_quad) {
            return draw_with([&] {
                gfx::set_projection(gfx::perspective(45.0, 800.0 / 600.0, 0.1, 100.0));
                gfx::load_identity();
                gfx::translate(0, 0, -20);
                gfx::set_colour(1, 1, 1);
                gfx::bind_texture(0);
                gfx::set_line_width(line.width);
                if (as_quad)
                    gfx::draw_line_as_quad(line.a, line.b);
                else
                    gfx::draw_line(line.a, line.b);
            });
        };
        const Pixels native = draw(false);
        const Pixels quad = draw(true);
        // Four of the lines are 11 units long and the diagonal about 11.4. The bound on the next
        // line is deliberately loose: for width 1.8 it asks for more than about 330 * 0.8 = 264
        // pixels, enough to show that a line was really drawn.
        const size_t length = 11 * 30;  // about 30 pixels a unit at depth 20
        EXPECT_GT(covered(native), static_cast<size_t>(length * (line.width - 1)));
        // Allows about one line width of pixels at each end, plus two: 6 for width 1.8, 8 for 2.5
        // and 10 for 3.6. A difference along the length of the line would go far beyond that.
        EXPECT_LE(differing(native, quad), 2 * static_cast<size_t>(std::ceil(line.width)) + 2)
            << covered(native) << " " << covered(quad);
    }
    gfx::set_line_width(1);
}

}  // namespace
