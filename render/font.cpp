#include "render/font.h"

#include "platform/gl.h"
// After GL.
#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/font_file.h"
#include "render/gl_layer.h"

uint32_t font_buffer = 0;
GlyphRange glyph_ranges[256] = {};
GlyphMetrics glyph_metrics[256] = {};
int32_t text_align = Left;

namespace {

constexpr double extrusion = 0.01;
// Largest distance, in em, between a curve and the chords that stand for it.
constexpr double flatness = 0.0005;
constexpr int glyph_count = 255;  // codes 0 .. 254; 255 stays empty

// Codes 128 .. 159 of Windows-1252; the five it leaves undefined keep their
// own value, as the system's code-page conversion does. Every other code
// equals its Unicode value.
constexpr char32_t cp1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t ansi_to_unicode(int code) {
    if (code >= 128 && code < 160) return cp1252_high[code - 128];
    return static_cast<char32_t>(code);
}

struct Point {
    double x;
    double y;
};

using Contour = std::vector<Point>;

// Collects an outline as closed polylines in em units.
struct OutlineWalk {
    double em;
    std::vector<Contour> contours;
    Point last{};
};

Point em_point(const OutlineWalk& walk, const FT_Vector* v) {
    return {static_cast<double>(v->x) / walk.em, static_cast<double>(v->y) / walk.em};
}

void add_point(OutlineWalk& walk, Point p) {
    Contour& contour = walk.contours.back();
    if (contour.empty() || contour.back().x != p.x || contour.back().y != p.y) contour.push_back(p);
    walk.last = p;
}

// Uniform steps chosen by Wang's bound from the second differences of the
// control points, so the chords stay within `flatness` of the curve.
int curve_steps(double degree_factor, double second_difference) {
    const double n = std::ceil(std::sqrt(degree_factor * second_difference / flatness));
    return std::clamp(static_cast<int>(n), 1, 100);
}

double length(double x, double y) { return std::sqrt(x * x + y * y); }

int move_to(const FT_Vector* to, void* user) {
    auto& walk = *static_cast<OutlineWalk*>(user);
    walk.contours.emplace_back();
    add_point(walk, em_point(walk, to));
    return 0;
}

int line_to(const FT_Vector* to, void* user) {
    auto& walk = *static_cast<OutlineWalk*>(user);
    add_point(walk, em_point(walk, to));
    return 0;
}

int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto& walk = *static_cast<OutlineWalk*>(user);
    const Point p0 = walk.last;
    const Point p1 = em_point(walk, control);
    const Point p2 = em_point(walk, to);
    const int steps = curve_steps(0.25, length(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y));
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        add_point(walk,
                  {u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
    return 0;
}

int cubic_to(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto& walk = *static_cast<OutlineWalk*>(user);
    const Point p0 = walk.last;
    const Point p1 = em_point(walk, control1);
    const Point p2 = em_point(walk, control2);
    const Point p3 = em_point(walk, to);
    const double d = std::max(length(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                              length(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const int steps = curve_steps(0.75, d);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        add_point(walk, {a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y});
    }
    return 0;
}

// The tessellator's output: with an edge-flag callback installed it hands
// out separate triangles only.
struct Triangles {
    std::vector<Point> vertices;
    std::deque<std::array<GLdouble, 3>> combined;  // addresses must stay put
};

void APIENTRY on_begin(GLenum, void*) {}
void APIENTRY on_edge_flag(GLboolean, void*) {}
void APIENTRY on_end(void*) {}

void APIENTRY on_vertex(void* vertex, void* data) {
    const auto* v = static_cast<const GLdouble*>(vertex);
    static_cast<Triangles*>(data)->vertices.push_back({v[0], v[1]});
}

void APIENTRY on_combine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto& combined = static_cast<Triangles*>(data)->combined;
    combined.push_back({coords[0], coords[1], coords[2]});
    *out = combined.back().data();
}

// The tessellator's callback type, as this system's glu.h spells it: Mesa
// and Windows name it differently.
template <typename Registration>
struct CallbackOf;
template <typename Tess, typename Which, typename Callback>
struct CallbackOf<void (*)(Tess, Which, Callback)> {
    using type = Callback;
};
using TessCallback = CallbackOf<decltype(&gluTessCallback)>::type;

template <typename F>
TessCallback callback(F* f) {
    return reinterpret_cast<TessCallback>(f);
}

std::vector<Point> tessellate(GLUtesselator* tess, const std::vector<Contour>& contours, bool even_odd) {
    std::vector<std::array<GLdouble, 3>> points;
    for (const Contour& contour : contours)
        for (const Point& p : contour) points.push_back({p.x, p.y, 0.0});
    Triangles triangles;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, even_odd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessBeginPolygon(tess, &triangles);
    size_t next = 0;
    for (const Contour& contour : contours) {
        gluTessBeginContour(tess);
        for (size_t i = 0; i < contour.size(); ++i, ++next)
            gluTessVertex(tess, points[next].data(), points[next].data());
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    return std::move(triangles.vertices);
}

// Front face at z = 0, back face at -extrusion, walls between them, as
// triangles in the order GL made of the front and back triangles and of
// each wall's quad strip.
void emit_glyph(const std::vector<Point>& triangles, const std::vector<Contour>& contours,
                std::vector<gfx::Vertex>& out) {
    const auto vertex = [](const Point& p, double z) {
        return gfx::Vertex{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(z)};
    };
    for (const Point& p : triangles) out.push_back(vertex(p, 0.0));
    for (auto p = triangles.rbegin(); p != triangles.rend(); ++p) out.push_back(vertex(*p, -extrusion));
    for (const Contour& contour : contours) {
        std::vector<gfx::Vertex> strip;
        for (size_t i = 0; i <= contour.size(); ++i) {
            const Point& p = contour[i % contour.size()];
            strip.push_back(vertex(p, 0.0));
            strip.push_back(vertex(p, -extrusion));
        }
        for (size_t i = 0; i + 3 < strip.size(); i += 2)
            for (uint8_t k : gfx::strip_quad_triangles) out.push_back(strip[i + k]);
    }
}

// The face stays open for the whole run, and each glyph's solid is built
// the first time print_text meets its code: the first frame needs a dozen
// of the 255, and building all of them would add about 12 ms to the
// start-up. The metrics are all read when the font is built, so widths
// never wait for a solid.
struct FontSource {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    GLUtesselator* tess = nullptr;
    std::bitset<256> unbuilt;  // codes with an outline whose solid is still to be built
};

FontSource source;
// The solids built so far, kept to be uploaded again with the next ones.
FontGeometry geometry;

// Only a new rendering context (the tests open one per case) builds the
// font a second time; its solids start unbuilt.
void close_font_source() {
    if (source.tess) gluDeleteTess(source.tess);
    if (source.face) FT_Done_Face(source.face);
    if (source.library) FT_Done_FreeType(source.library);
    source = FontSource{};
}

bool open_font_source() {
    const platform::FontFile file = platform::find_font_file();
    if (file.path.empty() || FT_Init_FreeType(&source.library) != 0) return false;
    if (FT_New_Face(source.library, file.path.c_str(), file.index, &source.face) != 0) {
        source.face = nullptr;
        return false;
    }
    FT_Select_Charmap(source.face, FT_ENCODING_UNICODE);
    if (!FT_IS_SCALABLE(source.face) || source.face->units_per_EM <= 0) return false;
    GLUtesselator* tess = gluNewTess();
    if (!tess) return false;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, callback(on_begin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, callback(on_edge_flag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, callback(on_vertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, callback(on_end));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, callback(on_combine));
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    source.tess = tess;
    return true;
}

// The code's outline in the glyph slot, or null.
FT_Outline* load_outline(int code) {
    const FT_UInt index = FT_Get_Char_Index(source.face, ansi_to_unicode(code));
    if (FT_Load_Glyph(source.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return nullptr;
    if (source.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
    return &source.face->glyph->outline;
}

void read_metrics(int code, FontGeometry& font) {
    if (!load_outline(code)) return;
    const double em = source.face->units_per_EM;
    const FT_Glyph_Metrics& m = source.face->glyph->metrics;
    font.metrics[code] = {
        static_cast<float>(m.width / em),        static_cast<float>(m.height / em),
        static_cast<float>(m.horiBearingX / em), static_cast<float>(m.horiBearingY / em),
        static_cast<float>(m.horiAdvance / em),  0.0f,
    };
    source.unbuilt.set(code);
}

// The solid of one code, appended to the font.
void build_glyph(int code, FontGeometry& font) {
    source.unbuilt.reset(code);
    FT_Outline* outline = load_outline(code);
    if (!outline) return;
    OutlineWalk walk{static_cast<double>(source.face->units_per_EM), {}, {}};
    const FT_Outline_Funcs funcs = {move_to, line_to, conic_to, cubic_to, 0, 0};
    FT_Outline_Decompose(outline, &funcs, &walk);
    // The walk closes each contour on its first point; the polygon needs it
    // once, and a contour of fewer than three points encloses nothing.
    for (Contour& contour : walk.contours)
        if (contour.size() > 1 && contour.front().x == contour.back().x && contour.front().y == contour.back().y)
            contour.pop_back();
    std::erase_if(walk.contours, [](const Contour& c) { return c.size() < 3; });

    const bool even_odd = (outline->flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    const std::vector<Point> triangles = tessellate(source.tess, walk.contours, even_odd);
    const size_t first = font.vertices.size();
    emit_glyph(triangles, walk.contours, font.vertices);
    font.ranges[code] = {static_cast<int32_t>(first), static_cast<int32_t>(font.vertices.size() - first)};
}

}  // namespace

FontGeometry open_font() {
    close_font_source();
    FontGeometry font;
    // Nothing here is reported: without a face every glyph stays empty and
    // every advance 0, and the game goes on without text.
    if (!open_font_source()) {
        close_font_source();
        return font;
    }
    for (int code = 0; code < glyph_count; ++code) read_metrics(code, font);
    return font;
}

bool build_glyphs(const char* text, FontGeometry& font) {
    bool built = false;
    for (const char* c = text; *c; ++c) {
        const unsigned char code = static_cast<unsigned char>(*c);
        if (!source.unbuilt.test(code)) continue;
        build_glyph(code, font);
        built = true;
    }
    return built;
}

void upload_font(const FontGeometry& font) {
    if (font_buffer == 0) font_buffer = gfx::make_triangle_buffer(nullptr, 0);
    gfx::fill_triangle_buffer(font_buffer, font.vertices.data(), font.vertices.size());
    std::copy(std::begin(font.ranges), std::end(font.ranges), glyph_ranges);
    std::copy(std::begin(font.metrics), std::end(font.metrics), glyph_metrics);
}

void build_font() {
    // The last context's buffer went with it.
    font_buffer = 0;
    geometry = open_font();
    upload_font(geometry);
}

void print_text(const char* format, ...) {
    if (!format) return;
    char text[256] = "";
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Uploading within the frame leaves what was drawn before it as it was.
    if (build_glyphs(text, geometry)) upload_font(geometry);
    const size_t count = std::strlen(text);
    float width = 0.0f;
    for (size_t i = 0; i < count; ++i) width += glyph_metrics[static_cast<unsigned char>(text[i])].advance;

    gfx::push_matrix();
    if (text_align == Centred)
        gfx::translate(0.5f - 0.5f * width, -0.8f, 0.01f);
    else
        gfx::translate(0.0f, -0.8f, 0.01f);
    // Each glyph moves the origin on by its advance, as one after another
    // they always have.
    for (size_t i = 0; i < count; ++i) {
        const unsigned char code = static_cast<unsigned char>(text[i]);
        gfx::draw_triangles(font_buffer, glyph_ranges[code].first, glyph_ranges[code].count);
        gfx::translate(glyph_metrics[code].advance, 0.0f, 0.0f);
    }
    gfx::pop_matrix();
}
