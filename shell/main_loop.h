// The entry point's sequence: the window and its scene, the display mode,
// the model, the menus, the palette and the first puzzle, then frames until
// the window closes.
#pragma once

#include <cstdint>

#include "platform/window.h"

// Build-time diagnostic setting: one solve of test.zmb instead of the game.
#if defined(DUDOVADO_TEST_MODE) && DUDOVADO_TEST_MODE
constexpr bool test_mode = true;
#else
constexpr bool test_mode = false;
#endif

// The whole program; returns its exit code: 1 after the quit message, 0
// when the window class or the window cannot be created, and in test mode.
int32_t run_game();
// Everything before the main loop. No window (after its message box) when
// the class or the window cannot be created.
platform::Window* start_game();
// One pass of the main loop, for a caller that runs one per frame (a
// browser) as for main_loop: every waiting message goes to the window
// procedure (with wait, the first is waited for), then a frame is drawn
// where the picture changed, then Escape held closes the window. False once
// the quit message has arrived, with the exit code, 1, in exit_code.
bool main_loop_pass(platform::Window* window, bool wait, int32_t& exit_code);
// Passes until the quit message, waiting for a message before each one
// after the first: the frame on screen shows the current state by then.
// Returns 1.
int32_t main_loop(platform::Window* window);
// No window and no display: the model, a generated puzzle, then one solve
// of test.zmb. Returns 0.
int32_t run_test_mode();
