// The GL state the whole program draws under and its projection.
#pragma once

#include <cstdint>

// Once, with the client size, when the context has become current: loads
// the background texture and builds the font.
void init_scene(int32_t width, int32_t height);
void resize_scene(int32_t width, int32_t height);
