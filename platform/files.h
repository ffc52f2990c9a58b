// Opening and replacing the game's own files, apart from the window system
// so that the model, the picture reader and the command-line solver can use
// them.
#pragma once

#include <string>

namespace platform {

// Names are the system's own bytes on POSIX systems and UTF-8 on Windows,
// where they become the system's wide names, so that a name in any script
// opens.

// Opens name for reading, in binary mode where the system has a text mode,
// without waiting on a FIFO, and keeps it only if it is a regular file: the
// descriptor for read(2), or -1. A folder, a FIFO or a device counts as a
// file that cannot be opened. The type is taken from the opened descriptor,
// so nothing can swap the file between the check and the use.
int open_regular_file(const char* name);

// Makes text the whole content of the regular file name, byte for byte, or
// makes the file. The old file stays as it was until the new content is
// whole on the disk beside it, and is then replaced in one step, so a full
// disk or a file that cannot be replaced leaves it untouched. A link keeps
// pointing where it pointed: the file at the end of its chain is replaced.
// False, with the system's reason in why, when the file was not replaced.
bool replace_file(const std::string& name, const std::string& text, std::string& why);

}  // namespace platform
