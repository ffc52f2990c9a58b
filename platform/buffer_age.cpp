#include "platform/buffer_age.h"

#include <algorithm>

namespace platform {

void record_present(PresentHistory& history, const ScreenRect& part) {
    for (int32_t i = std::min(history.count, PresentHistory::kept - 1); i > 0; --i)
        history.parts[i] = history.parts[i - 1];
    history.parts[0] = part;
    history.count = std::min(history.count + 1, PresentHistory::kept);
}

void forget_presents(PresentHistory& history) { history = PresentHistory{}; }

bool stale_part(const PresentHistory& history, int32_t age, const ScreenRect& part, ScreenRect& copy) {
    // A buffer of age n was presented n swaps ago: the n - 1 presents after
    // it are what it lacks beside the new part.
    if (age < 1 || age - 1 > history.count) return false;
    copy = part;
    for (int32_t i = 0; i < age - 1; ++i) copy = bounding_rect(copy, history.parts[i]);
    return true;
}

ScreenRect bounding_rect(const ScreenRect& a, const ScreenRect& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const int32_t left = std::min(a.x, b.x);
    const int32_t top = std::min(a.y, b.y);
    const int32_t right = std::max(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

}  // namespace platform
