// Clicks and a drag, each shown by redrawing and presenting only its part
// of the frame, leave the screen as a whole frame of the same state shows
// it: read back from the X server, where the player sees it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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

struct Event {
    Uint32 type;
    Uint8 button;
    float sx, sy;  // scene point in the puzzle plane
};

TEST(PartialPresent, ScreenShowsWhatAWholeFrameShows) {
    std::signal(SIGTERM, SIG_DFL);
    fake_system::on_message_box({});
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    const platform::ScreenRect picture = platform::presentation_rect(bounds.w, bounds.h, 800, 600);
    // Window pixel of the game's 800 x 600, then where the picture shows it.
    const auto push = [&](const Event& e) {
        const int32_t x = static_cast<int32_t>(400 + e.sx * 24);
        const int32_t y = static_cast<int32_t>(300 - e.sy * 24);
        SDL_Event event{};
        event.type = e.type;
        const Sint32 screen_x = picture.x + (2 * x + 1) * picture.width / 1600;
        const Sint32 screen_y = picture.y + (2 * y + 1) * picture.height / 1200;
        if (e.type == SDL_MOUSEMOTION) {
            event.motion.x = screen_x;
            event.motion.y = screen_y;
        } else {
            event.button.button = e.button;
            event.button.x = screen_x;
            event.button.y = screen_y;
        }
        SDL_PushEvent(&event);
    };
    const auto cell = [](Uint32 type, Uint8 button, int32_t r, int32_t c) {
        return Event{type, button, grid_left + c + 0.5f, grid_top - r - 0.5f};
    };
    const std::vector<Event> play = {
        cell(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0),
        cell(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 0),
        cell(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 9, 9),
        cell(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 9, 9),
        cell(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 4, 2),
        cell(SDL_MOUSEMOTION, 0, 6, 7),
        // Held, the drag's preview stays while the label greys.
        {SDL_MOUSEMOTION, 0, -13.5f, 11.5f},
    };
    std::vector<uint32_t> before, part, whole;
    uint32_t frames_for_paint = 0;
    uint32_t frames_played = 0;
    uint32_t played_in_part = 0;
    std::thread player([&] {
        const uint32_t frames_before = settled_frames();
        const uint32_t in_part_before = frames_in_part;
        before = screen_pixels();
        for (const Event& e : play) {
            push(e);
            settled_frames();
        }
        frames_played = frames_drawn - frames_before;
        played_in_part = frames_in_part - in_part_before;
        part = screen_pixels();
        const uint32_t frames = frames_drawn;
        SDL_Event exposed{};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&exposed);
        settled_frames();
        frames_for_paint = frames_drawn - frames;
        whole = screen_pixels();
        kill(getpid(), SIGTERM);
    });
    EXPECT_EQ(main_loop(window), 1);
    player.join();
    ASSERT_FALSE(part.empty());
    EXPECT_NE(part, before);
    // Each click and move was shown by presenting its part alone.
    EXPECT_GE(frames_played, 4u);
    EXPECT_EQ(played_in_part, frames_played);
    EXPECT_EQ(frames_for_paint, 1u);
    ASSERT_EQ(part.size(), whole.size());
    size_t differing = 0;
    for (size_t i = 0; i < part.size(); ++i) differing += part[i] != whole[i];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(puzzle.cells[cell_index(0, 0)].state, Filled);
    EXPECT_EQ(puzzle.cells[cell_index(9, 9)].state, Empty);
}

}  // namespace
