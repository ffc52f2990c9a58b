#include "platform/system.h"

#include <SDL.h>

#include <cstdio>
#include <utility>

#include "platform/x11.h"

namespace platform {

namespace {
MessageBoxHandler message_box_handler;
OpenAddressHandler open_address_handler;
}  // namespace

void show_message_box(const std::string& text, const std::string& caption, BoxIcon icon) {
    if (message_box_handler) {
        message_box_handler(text, caption, icon);
        return;
    }
    // A player started from a terminal reads it there whatever the desktop
    // can show.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // SDL's own X11 box asks for fonts that many servers lack, and fails
    // out of sight; it is left to desktops without X (zenity and the like).
    if (show_x11_message_box(text, caption, icon == BoxIcon::Error)) return;
    const Uint32 flags = icon == BoxIcon::Error ? SDL_MESSAGEBOX_ERROR : 0;
    SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
}

bool open_address(const std::string& address) {
    if (open_address_handler) return open_address_handler(address);
    return SDL_OpenURL(address.c_str()) == 0;
}

void set_message_box_handler(MessageBoxHandler handler) { message_box_handler = std::move(handler); }

void set_open_address_handler(OpenAddressHandler handler) { open_address_handler = std::move(handler); }

}  // namespace platform
