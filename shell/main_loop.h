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
// Every pending message is handled, then one frame is drawn; once the
// frame on screen shows the current state, waits for the next message.
// Returns 1 once the quit message arrives.
int32_t main_loop(platform::Window* window);
// No window and no display: the model, a generated puzzle, then one solve
// of test.zmb. Returns 0.
int32_t run_test_mode();
