// The 3-D outline font and print_text, through which every string on screen
// is drawn. Glyphs are em units: one em is one scene unit.
#pragma once

#include <cstdint>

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

// List font_base + c draws character code c (Windows-1252) and moves the
// origin right by its advance; it is defined once print_text has printed c.
// The metrics of every code are there from build_font on. The list of code
// 255 is never defined.
extern uint32_t font_base;
extern GlyphMetrics glyph_metrics[256];
// Not restored after printing: every drawing routine sets it first.
extern int32_t text_align;

// Needs a current GL context.
void build_font();
// printf-style; draws at the current origin in the current colour, with the
// baseline 0.8 below it and the glyph fronts 0.01 in front of it. The
// formatted text must stay below 256 characters.
void print_text(const char* format, ...);
