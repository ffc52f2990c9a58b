// Median time of one frame of draw_scene, for the puzzle view and for the
// menu, and the time from the start of the program's sequence to its first
// frame on screen, on the display's screen: switched to 800 x 600 where it
// offers that mode, else drawn at the picture's own size on the screen
// (sharp), or with --stretched at 800 x 600 and stretched by the swap.
// Also the swap interval the driver accepted. Needs a display;
// run-frame-bench.sh provides them.
#include <GL/gl.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/window.h"
#include "render/scene.h"
#include "shell/main_loop.h"
#include "shell/menu.h"
#include "shell/window_proc.h"
#include "tests/support/fake_system.h"
#include "tests/support/platform_probe.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// glFinish makes the time include the rasteriser's work, which the
// software renderer otherwise finishes on its own threads later.
double frame_time(bool swap) {
    const Clock::time_point start = Clock::now();
    draw_scene();
    if (swap) platform::swap_buffers(window_dc);
    glFinish();
    return milliseconds(Clock::now() - start);
}

struct Figures {
    double median, low, high;
};

Figures measure(int frames, bool swap) {
    for (int i = 0; i < 20; ++i) frame_time(swap);  // warm-up
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) times.push_back(frame_time(swap));
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

void report(const char* what, const Figures& f) {
    std::printf("%-34s median %7.3f ms  (min %.3f, max %.3f)\n", what, f.median, f.low, f.high);
}

}  // namespace

int main(int argc, char** argv) {
    bool stretched = false;
    if (argc > 1 && std::string(argv[1]) == "--stretched") {
        stretched = true;
        --argc;
        ++argv;
    }
    probe::draw_stretched(stretched);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    // The game reads backgr.tga and writes its puzzle file in the current folder.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("dudovado-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    const std::string make = std::string(DUDOVADO_MAKE_BACKGROUND) + " backgr.tga";
    if (std::system(make.c_str()) != 0) std::fprintf(stderr, "no background picture\n");
    fake_system::on_message_box([](const std::string& text, const std::string& caption, platform::BoxIcon) {
        std::fprintf(stderr, "message box: %s: %s\n", caption.c_str(), text.c_str());
    });

    const Clock::time_point start = Clock::now();
    platform::Window* window = start_game();
    if (!window) return 1;
    frame_time(true);
    const double startup = milliseconds(Clock::now() - start);

    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    int screen_width = 0;
    int screen_height = 0;
    SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &screen_width, &screen_height);
    int32_t pixel_width = 0;
    int32_t pixel_height = 0;
    platform::frame_size_in_pixels(window, pixel_width, pixel_height);
    std::printf("screen: %dx%d, frame drawn at %dx%d (%s)\n", screen_width, screen_height, pixel_width, pixel_height,
                screen_width == 800 && screen_height == 600 ? "800 x 600"
                : stretched                                 ? "stretched"
                                                            : "sharp");
    std::printf("swap interval obtained: %d\n", probe::swap_interval());
    std::printf("frames per figure: %d\n", frames);
    std::printf("%-34s %7.3f ms\n", "start to first frame", startup);
    game_mode = 1;
    report("draw_scene, puzzle view", measure(frames, false));
    report("draw_scene + swap, puzzle view", measure(frames, true));
    game_mode = 0;
    menu_page = 2;
    report("draw_scene, menu", measure(frames, false));
    report("draw_scene + swap, menu", measure(frames, true));

    send_close(window);
    std::filesystem::current_path("/");
    std::filesystem::remove_all(work);
    return 0;
}
