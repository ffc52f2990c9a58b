// The window procedure: the one place where the window's messages are
// decoded. It owns the rendering context, records which keys are down and
// routes the mouse to the menu or the puzzle view by game_mode. The main
// loop hands it every message; start_game hands it Create and the first
// Size itself.
#pragma once

#include <cstdint>

#include "platform/window.h"

extern platform::DeviceContext* window_dc;  // frames are drawn and swapped on it
extern platform::Context* gl_context;       // current from creation to shutdown
extern uint32_t key_down[256];              // 1 while the key of that code is down
// The quit message: posted by the shutdown and by a failed creation step,
// and fetched by the main loop, which then ends.
extern bool quit_posted;

int32_t window_proc(platform::Window* window, const platform::Message& message);
// The close request, handled before this returns.
void send_close(platform::Window* window);
