// What the game asks of the system besides its window and its clock:
// message boxes and the browser. Both go through replaceable handlers, so
// that tests capture them instead of blocking on a dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class BoxIcon { None, Error };

// Modal, no owner window, a single OK button.
void show_message_box(const std::string& text, const std::string& caption, BoxIcon icon);

// Opens the address in the user's browser; the address is one argument,
// never a shell command line. Returns false when nothing could open it.
bool open_address(const std::string& address);

using MessageBoxHandler = std::function<void(const std::string& text, const std::string& caption, BoxIcon icon)>;
using OpenAddressHandler = std::function<bool(const std::string& address)>;

// Replace the real implementations; an empty handler restores them.
void set_message_box_handler(MessageBoxHandler handler);
void set_open_address_handler(OpenAddressHandler handler);

}  // namespace platform
