#include "platform/monitors.h"

namespace platform {

namespace {

bool has_area(const ScreenRect& r) { return r.width > 0 && r.height > 0; }

// How far a point lies outside a rectangle, squared: 0 inside it.
int64_t distance_squared(const ScreenRect& r, int32_t x, int32_t y) {
    const int64_t right = int64_t{r.x} + r.width - 1;
    const int64_t bottom = int64_t{r.y} + r.height - 1;
    const int64_t dx = x < r.x ? int64_t{r.x} - x : (x > right ? x - right : 0);
    const int64_t dy = y < r.y ? int64_t{r.y} - y : (y > bottom ? y - bottom : 0);
    return dx * dx + dy * dy;
}

}  // namespace

int32_t choose_monitor(const std::vector<Monitor>& monitors, int32_t primary, Pointer pointer) {
    const auto count = static_cast<int32_t>(monitors.size());
    if (primary >= 0 && primary < count && has_area(monitors[primary].bounds)) return primary;
    int32_t best = -1;
    int64_t best_distance = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!has_area(monitors[i].bounds)) continue;
        if (!pointer.known) return i;
        // Of monitors that overlap (a mirrored one), the first under the pointer.
        const int64_t d = distance_squared(monitors[i].bounds, pointer.x, pointer.y);
        if (best < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

int32_t follow_monitor(const std::vector<Monitor>& monitors, const Monitor& previous, int32_t primary,
                       Pointer pointer) {
    const auto count = static_cast<int32_t>(monitors.size());
    // A name tells monitors apart only where no other monitor bears it
    // (SDL names every Wayland output "none").
    int32_t named = 0;
    for (const Monitor& m : monitors) named += !previous.name.empty() && m.name == previous.name ? 1 : 0;
    for (int32_t i = 0; i < count; ++i) {
        const Monitor& m = monitors[i];
        if (!has_area(m.bounds)) continue;
        const bool same =
            named == 1 ? m.name == previous.name : m.bounds.x == previous.bounds.x && m.bounds.y == previous.bounds.y;
        if (same) return i;
    }
    return choose_monitor(monitors, primary, pointer);
}

}  // namespace platform
