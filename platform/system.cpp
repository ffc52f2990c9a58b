#include "platform/system.h"

#include <SDL.h>

namespace platform {

bool open_address(const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; }

}  // namespace platform
