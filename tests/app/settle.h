// When pushed input has been handled by a main loop running on another
// thread, and any frame for it presented.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "shell/test_main_loop.h"

// Once SDL's queue is empty and the frame counter has stood still for a
// while: the frames drawn by then.
inline uint32_t settled_frames(std::chrono::milliseconds still = std::chrono::milliseconds(300)) {
    using namespace std::chrono_literals;
    uint32_t frames = frames_drawn;
    auto still_since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - still_since < still) {
        std::this_thread::sleep_for(10ms);
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 || frames_drawn != frames) {
            frames = frames_drawn;
            still_since = std::chrono::steady_clock::now();
        }
    }
    return frames;
}
