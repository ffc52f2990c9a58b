// The GL state the whole program draws under, its projection, and one whole
// frame.
#pragma once

#include <cstdint>

#include "render/frame_change.h"

// Once, with the client size, when the context has become current: loads
// the background texture and builds the font.
void init_scene(int32_t width, int32_t height);
void resize_scene(int32_t width, int32_t height);
// The size in pixels of the frame drawn for the client size that
// resize_scene is given, when the platform draws it at more pixels (a
// larger screen): the viewport takes the pixels and the lines keep their
// weight; the projection, and so the picture, stays the same. Applies from
// the next resize_scene.
void set_frame_pixels(int32_t width, int32_t height);

// Clears, places the camera and draws the background, then the menu page or
// the puzzle view by game_mode. The caller swaps the buffers.
void draw_scene();
// The same picture, drawn only within the rectangle: where everything else
// is the picture already, the frame equals a whole draw_scene. Only frames
// that keep their pixels between frames (an offscreen frame) can take it;
// elsewhere the whole frame is drawn.
void draw_scene_part(const FrameRect& part);
// What the next frame draws, decided here only: nothing where the picture
// of now is the one shown; the part that differs where the frame keeps the
// last one's pixels and nothing else makes a whole frame due (whole_due:
// the contents were lost or the size changed); else the whole frame.
FrameChange plan_frame(const DrawnState& shown, const DrawnState& now, bool whole_due, bool frame_kept);
// Draws what plan_frame chose. The caller swaps the buffers: all of them
// for a whole frame, else the part.
void draw_frame(const FrameChange& change);
// The frame's size in pixels and the projection's aspect ratio, as the last
// resize_scene set them.
void scene_viewport(int32_t& width, int32_t& height, double& aspect);
// The projection's vertical field of view.
constexpr double field_of_view_degrees = 45.0;
// Leaves the model-view matrix as it found it.
void draw_background();
