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
// character code c (Windows-1252), in em units with its origin at 0;
// print_text moves the origin right by its advance after each. Code 255
// has none and advance 0.
struct GlyphRange {
    int32_t first;
    int32_t count;
};
extern uint32_t font_buffer;  // 0 until build_font
extern GlyphRange glyph_ranges[256];
extern GlyphMetrics glyph_metrics[256];
// Not restored after printing: every drawing routine sets it first.
extern int32_t text_align;

// The font in memory: faces, outlines, tessellation and extrusion, with no
// GL call, so that it can be built on any thread.
struct FontGeometry {
    std::vector<gfx::Vertex> vertices;
    GlyphRange ranges[256] = {};
    GlyphMetrics metrics[256] = {};
};
FontGeometry build_font_geometry();
// On the thread of the current GL context: the vertices into font_buffer,
// the ranges and metrics into their tables.
void upload_font(const FontGeometry& font);
// Both, with a current GL context.
void build_font();
// printf-style; draws at the current origin in the current colour, with the
// baseline 0.8 below it and the glyph fronts 0.01 in front of it. The
// formatted text must stay below 256 characters.
void print_text(const char* format, ...);
