/*
 * Hands the address on to the desktop layer and returns its answer.
 */
#include "platform/system.h"

#include "platform/desktop.h"

namespace platform {

bool open_address(const std::string& address) { return desktop_open_address(address); }

}  // namespace platform
