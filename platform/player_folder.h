// The folder that the game reads and writes its files in: it makes it the
// current one before anything is read.
#pragma once

namespace platform {

// An installed game writes nowhere near its program, so it moves into the
// player's own folder and brings the shipped background picture along the
// first time; a game started from a folder of its own stays where it was
// started. False, once the player has been told why, when the folder
// cannot be made or entered.
bool enter_player_folder();

// Called once a file of the folder has been replaced: where the system
// keeps the folder's files only as long as the program runs (a browser's
// page), they are handed to its lasting storage. Nothing elsewhere.
void keep_player_files();

}  // namespace platform
