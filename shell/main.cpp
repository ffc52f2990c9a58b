// The command line is ignored. The game's files live in the player's
// folder, which becomes the current one first; the game gives up when it
// cannot, as when its window cannot be opened.
#include "platform/player_folder.h"
#include "shell/main_loop.h"

int main() { return platform::enter_player_folder() ? run_game() : 0; }
