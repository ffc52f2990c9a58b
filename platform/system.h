// What the game asks of the system besides its window and its clock:
// message boxes and the browser.
#pragma once

#include <string>

namespace platform {

enum class BoxIcon { None, Error };

// Modal, no owner window, a single OK button; the text also goes to
// standard error, for a player who started the game from a terminal.
void show_message_box(const std::string& text, const std::string& caption, BoxIcon icon);

// Opens the address in the user's browser; the address is one argument,
// never a shell command line. Returns false when nothing could open it.
bool open_address(const std::string& address);

}  // namespace platform
