// What the picture depends on, taken as a copy after each frame, and where
// the next picture would differ from it: the main loop draws no frame that
// would change nothing, and redraws only the part where little changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/puzzle_view.h"

// Everything draw_scene reads, reduced to what shows: a cell as the colour
// it is drawn in, not as its state, colour and preview apart.
struct DrawnState {
    int32_t game_mode = 0;
    int32_t menu_page = 0;
    int32_t hover_command = 0;
    uint8_t colour_mode = 0;
    uint8_t menu_label_hover = 0;
    uint32_t swatch = 0;  // the current colour's palette value
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> cells;  // the colour each cell is drawn in
    std::vector<int32_t> clues;   // every line's length and colour pairs, each line ended by -1
    std::vector<float> layout;
    std::vector<uint32_t> palette;
    std::string buttons;  // labels, places and pages
    bool operator==(const DrawnState&) const = default;
};

// Frame pixels, as GL counts them: x from the left, y from the bottom,
// both ends included.
struct FrameRect {
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = -1;
    int32_t top = -1;
    bool empty() const { return right < left || top < bottom; }
};

struct FrameChange {
    bool whole = false;  // the whole frame differs, or may
    FrameRect part;      // else the pixels that may differ; empty: none
    bool any() const { return whole || !part.empty(); }
};

DrawnState drawn_state();
// The frame pixels that the element may cover, at the frame size of the
// last resize_scene.
FrameRect scene_rect_pixels(const SceneRect& rect);
// Where the picture of now may differ from the picture of before, at the
// frame size of the last resize_scene.
FrameChange frame_change(const DrawnState& before, const DrawnState& now);
