// Natively on Wayland a click is presented as on X11, only its part: the
// game copies into the buffer EGL hands back only what it lacks and sends
// the changed part with the swap as damage, and weston's output, read from
// the X server it is nested in, shows what a whole frame shows.
//
// Mesa's software rasteriser, which the tests run on, offers on Wayland
// neither a buffer's age nor damage with the swap, though it keeps its one
// back buffer from swap to swap (after a swap the buffer holds the frame
// just swapped: age 1). The stand-ins below offer both as that driver
// behaves, and count the swaps; without the offer, every click is presented
// whole, and the screen must be right all the same.
//
// And the first swap is not paced: SDL's paced swap on Wayland waits for the
// compositor's word that the last frame was shown, which a compositor gives
// no surface that has never had a buffer (sway never, weston only after
// SDL has waited ten frames).
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "model/layout.h"
#include "model/puzzle.h"
#include "platform/presentation.h"
#include "shell/main_loop.h"
#include "shell/test_main_loop.h"
#include "tests/app/screen_pixels.h"
#include "tests/app/settle.h"
#include "tests/support/fake_system.h"

namespace {

bool offer_damage = false;
std::vector<std::array<int32_t, 4>> damage_swaps;  // the one rectangle of each
std::vector<int> swap_intervals;                   // at each of SDL's swaps

template <typename F>
F real(const char* name) {
    static const auto next = reinterpret_cast<void* (*)(const char*)>(dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress"));
    return reinterpret_cast<F>(next(name));
}

const char* query_string(void* display, int32_t name) {
    static const auto next = real<const char* (*)(void*, int32_t)>("eglQueryString");
    const char* list = next(display, name);
    constexpr int32_t extensions = 0x3055;
    if (name != extensions || !list) return list;
    static std::string offered;
    offered = std::string(list) + " EGL_EXT_buffer_age EGL_KHR_swap_buffers_with_damage";
    return offered.c_str();
}

unsigned query_surface(void* display, void* surface, int32_t attribute, int32_t* value) {
    static const auto next = real<unsigned (*)(void*, void*, int32_t, int32_t*)>("eglQuerySurface");
    constexpr int32_t buffer_age = 0x313D;
    if (attribute != buffer_age) return next(display, surface, attribute, value);
    *value = 1;
    return 1;
}

unsigned swap_with_damage(void* display, void* surface, const int32_t* rects, int32_t count) {
    static const auto swap = real<unsigned (*)(void*, void*)>("eglSwapBuffers");
    if (count == 1) damage_swaps.push_back({rects[0], rects[1], rects[2], rects[3]});
    return swap(display, surface);
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto next = reinterpret_cast<void (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    swap_intervals.push_back(SDL_GL_GetSwapInterval());
    next(window);
}

extern "C" void* SDL_GL_GetProcAddress(const char* proc) {
    const std::string name = proc;
    if (offer_damage && name == "eglQueryString") return reinterpret_cast<void*>(query_string);
    if (offer_damage && name == "eglQuerySurface") return reinterpret_cast<void*>(query_surface);
    if (offer_damage && name == "eglSwapBuffersWithDamageKHR") return reinterpret_cast<void*>(swap_with_damage);
    return real<void*>(proc);
}

namespace {

struct Offer {
    const char* name;
    bool damage;
};

void PrintTo(const Offer& o, std::ostream* out) { *out << o.name; }

class WaylandPart : public ::testing::TestWithParam<Offer> {};

TEST_P(WaylandPart, ClicksShowWhatAWholeFrameShows) {
    if (!std::getenv("DUDOVADO_SCREEN_DISPLAY")) GTEST_SKIP() << "not on the nested weston";
    std::signal(SIGTERM, SIG_DFL);
    fake_system::on_message_box({});
    offer_damage = GetParam().damage;
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "wayland");
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    const platform::ScreenRect picture = platform::presentation_rect(bounds.w, bounds.h, 800, 600);
    // A button of a cell at row r, column c, at the window point that
    // shows its centre.
    const auto push = [&](Uint32 type, Uint8 button, int32_t r, int32_t c) {
        const int32_t x = static_cast<int32_t>(400 + (grid_left + c + 0.5f) * 24);
        const int32_t y = static_cast<int32_t>(300 - (grid_top - r - 0.5f) * 24);
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.x = picture.x + (2 * x + 1) * picture.width / 1600;
        event.button.y = picture.y + (2 * y + 1) * picture.height / 1200;
        SDL_PushEvent(&event);
    };
    std::vector<uint32_t> before, part, whole;
    uint32_t played = 0;
    uint32_t played_in_part = 0;
    std::thread player([&] {
        const uint32_t frames_before = settled_frames();
        const uint32_t in_part_before = frames_in_part;
        before = screen_pixels();
        for (const auto& [r, c, button] : {std::array{0, 0, 1}, std::array{9, 9, 3}, std::array{4, 2, 1}}) {
            push(SDL_MOUSEBUTTONDOWN, static_cast<Uint8>(button), r, c);
            push(SDL_MOUSEBUTTONUP, static_cast<Uint8>(button), r, c);
            settled_frames();
        }
        played = frames_drawn - frames_before;
        played_in_part = frames_in_part - in_part_before;
        part = screen_pixels();
        SDL_Event exposed{};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&exposed);
        settled_frames();
        whole = screen_pixels();
        kill(getpid(), SIGTERM);
    });
    EXPECT_EQ(main_loop(window), 1);
    player.join();
    EXPECT_GE(played, 3u);
    if (GetParam().damage) {
        // Each click went out as a part, and the compositor was told of the
        // part alone: a cell's rectangle within the picture. On a busy
        // machine a whole frame has come beside the clicks' parts; it is
        // swapped whole, with no damage.
        EXPECT_GE(played_in_part, 3u);
        EXPECT_EQ(damage_swaps.size(), played_in_part);
        for (const auto& [x, y, width, height] : damage_swaps) {
            EXPECT_GE(x, picture.x);
            EXPECT_LE(x + width, picture.x + picture.width);
            EXPECT_GE(y, 0);
            EXPECT_LE(y + height, bounds.h);
            EXPECT_LT(width, picture.width / 8);
            EXPECT_LT(height, picture.height / 8);
        }
    } else {
        EXPECT_EQ(played_in_part, 0u);
        EXPECT_TRUE(damage_swaps.empty());
    }
    ASSERT_FALSE(part.empty());
    EXPECT_NE(part, before);
    ASSERT_EQ(part.size(), whole.size());
    size_t differing = 0;
    for (size_t i = 0; i < part.size(); ++i) differing += part[i] != whole[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(puzzle.cells[cell_index(0, 0)].state, Filled);
    EXPECT_EQ(puzzle.cells[cell_index(9, 9)].state, Empty);
}

TEST(WaylandStart, FirstSwapUnpacedThenPaced) {
    if (!std::getenv("DUDOVADO_SCREEN_DISPLAY")) GTEST_SKIP() << "not on the nested weston";
    std::signal(SIGTERM, SIG_DFL);
    fake_system::on_message_box({});
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    std::thread player([] {
        settled_frames();
        kill(getpid(), SIGTERM);
    });
    EXPECT_EQ(main_loop(window), 1);
    player.join();
    // The black swap at the show and the first frame at least.
    ASSERT_GE(swap_intervals.size(), 2u);
    EXPECT_EQ(swap_intervals.front(), 0);
    // SDL paces swaps on Wayland itself, so the interval asked for holds.
    for (size_t i = 1; i < swap_intervals.size(); ++i) EXPECT_NE(swap_intervals[i], 0) << "swap " << i;
}

INSTANTIATE_TEST_SUITE_P(Offers, WaylandPart,
                         ::testing::Values(Offer{"AgeAndDamage", true}, Offer{"NeitherAsThisDriver", false}),
                         [](const ::testing::TestParamInfo<Offer>& info) { return std::string(info.param.name); });

}  // namespace
