#include "platform/player_folder.h"

namespace platform {

// The installed game's launcher script has already entered the player's
// folder and linked the background into it; the game from a build tree
// runs where it was started.
bool enter_player_folder() { return true; }

// The disk keeps them.
void keep_player_files() {}

}  // namespace platform
