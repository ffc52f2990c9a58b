// Opening the game's own files, apart from the window system so that the
// model, the picture reader and the command-line solver can use it.
#pragma once

namespace platform {

// Opens name with the given open(2) flags, without waiting on a FIFO, and
// keeps it only if it is a regular file: the descriptor, or -1. A folder, a
// FIFO or a device counts as a file that cannot be opened. The type is taken
// from the opened descriptor, so nothing can swap the file between the check
// and the use.
int open_regular_file(const char* name, int flags);

}  // namespace platform
