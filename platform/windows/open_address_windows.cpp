// The browser: the shell's handler of the address, through SDL.
#include <SDL.h>

#include "platform/system.h"

namespace platform {

bool open_address(const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; }

}  // namespace platform
