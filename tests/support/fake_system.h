// Test builds link these in place of the platform layer's message box and
// browser, so that a case captures them instead of blocking on a dialog.
// Without a handler a box goes to standard error and no address opens.
#pragma once

#include <functional>
#include <string>

#include "platform/system.h"

namespace fake_system {

using BoxHandler = std::function<void(const std::string& text, const std::string& caption, platform::BoxIcon icon)>;
using AddressHandler = std::function<bool(const std::string& address)>;

// An empty handler restores the default.
void on_message_box(BoxHandler handler);
void on_open_address(AddressHandler handler);

}  // namespace fake_system
