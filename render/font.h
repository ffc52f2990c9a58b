// The 3-D outline font and print_text, through which every string on screen
// is drawn. Glyphs are em units: one em is one scene unit.
#pragma once

#include <cstdint>
#include <vector>

#include "render/gl_layer.h"

enum TextAlign : int32_t {
    Left = 0,     // text starts at the current origin
    Centred = 1,  // text centred on x = 0.5 of the current origin
};

struct GlyphMetrics {
    float black_box_width;
    float black_box_height;
    float origin_x;
    float origin_y;
    float advance;  // the only one read: how far the glyph moves the origin
    float advance_y;
};

// The vertices glyph_ranges[c] of font_buffer are the triangles of
// character code c (Windows-1252), in em units with its origin at 0, once
// print_text has printed c; it moves the origin right by the code's advance
// after each. The metrics of every code are there from build_font on. Code
// 255 has no triangles and advance 0.
struct GlyphRange {
    int32_t first;
    int32_t count;
};
extern uint32_t font_buffer;  // 0 until build_font
extern GlyphRange glyph_ranges[256];
extern GlyphMetrics glyph_metrics[256];
// Not restored after printing: every drawing routine sets it first.
extern int32_t text_align;

// The font in memory: each code's metrics, and the solids built so far.
struct FontGeometry {
    std::vector<gfx::Vertex> vertices;
    GlyphRange ranges[256] = {};
    GlyphMetrics metrics[256] = {};
};
// Building a glyph takes two steps. The first needs no GL: the face is
// opened and every code's metrics read, and then the solid of a code is
// tessellated and extruded the first time a text holds it.
FontGeometry open_font();
// True when the text held a code not built before.
bool build_glyphs(const char* text, FontGeometry& font);
// The second, on the thread of the current GL context: the vertices into
// font_buffer, the ranges and metrics into their tables.
void upload_font(const FontGeometry& font);
// The face opened and the metrics uploaded, with a current GL context;
// print_text builds and uploads the solids it meets.
void build_font();
// printf-style; draws at the current origin in the current colour, with the
// baseline 0.8 below it and the glyph fronts 0.01 in front of it. The
// formatted text must stay below 256 characters.
void print_text(const char* format, ...);
