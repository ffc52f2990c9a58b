#include <SDL.h>

#include <cstdio>

#include "platform/system.h"

namespace platform {

// SDL's box draws itself on X11 and falls back to a dialog program
// elsewhere; before video has started it finds the desktop by itself.
void show_message_box(const std::string& text, const std::string& caption, BoxIcon icon) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    const Uint32 flags = icon == BoxIcon::Error ? SDL_MESSAGEBOX_ERROR : 0;
    SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
}

}  // namespace platform
