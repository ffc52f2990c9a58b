// The game's entry point in the browser, which calls the game once per
// frame of the page: the start as on the desktop, then one pass of the main
// loop per frame, never waiting, drawing only where the picture changed,
// and no pass at all while the game has nothing to do. Once the quit
// message has arrived the program ends with the loop's exit code, and the
// page says so.
#include <emscripten/emscripten.h>

#include "platform/emscripten/frames.h"
#include "platform/player_folder.h"
#include "shell/main_loop.h"
#include "shell/window_proc.h"

namespace {

platform::Window* game_window = nullptr;

void frame_pass() {
    int32_t exit_code = 0;
    if (main_loop_pass(game_window, false, exit_code)) {
        // The picture is current, and nothing in it moves by itself.
        if (!quit_posted) platform::sleep_until_news();
        return;
    }
    emscripten_cancel_main_loop();
    emscripten_force_exit(exit_code);
}

}  // namespace

int main() {
    if (!platform::enter_player_folder()) return 0;
    game_window = start_game();
    if (!game_window) return 0;
    // Paced by the browser's frames; main does not return.
    emscripten_set_main_loop(frame_pass, 0, true);
    return 1;
}
