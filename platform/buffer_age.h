// Which part of the frame a window buffer lacks when the driver hands it
// back with an age: it still holds the frame presented that many swaps ago,
// so beside the part just redrawn it lacks every part presented since.
// Plain arithmetic, so that it can be checked without a display; the
// rectangles are the window buffer's, all in one convention of the caller's.
#pragma once

#include <cstdint>

#include "platform/presentation.h"

namespace platform {

// The parts of the last presents, the latest first. A whole present is
// the window buffer's rectangle: nothing before it matters any more.
struct PresentHistory {
    static constexpr int32_t kept = 4;
    ScreenRect parts[kept] = {};
    int32_t count = 0;  // presents known, at most kept
};

void record_present(PresentHistory& history, const ScreenRect& part);

// Forgets every present, as when the buffers change size.
void forget_presents(PresentHistory& history);

// The rectangle to copy into a buffer of this age so that it shows the
// frame whose newly drawn part is part: that part and the parts presented
// since the buffer was. False where only the whole frame will do: age 0
// (nothing is known of the buffer) or older than the history.
bool stale_part(const PresentHistory& history, int32_t age, const ScreenRect& part, ScreenRect& copy);

// The smallest rectangle that holds both; an empty one holds nothing.
ScreenRect bounding_rect(const ScreenRect& a, const ScreenRect& b);

}  // namespace platform
