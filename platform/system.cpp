#include "platform/system.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

// SDL's box draws itself on X11 and falls back to a dialog program
// elsewhere; before video has started it finds the desktop by itself.
void show_message_box(const std::string& text, const std::string& caption, BoxIcon icon) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    const Uint32 flags = icon == BoxIcon::Error ? SDL_MESSAGEBOX_ERROR : 0;
    SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
}

bool open_address(const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; }

}  // namespace platform
