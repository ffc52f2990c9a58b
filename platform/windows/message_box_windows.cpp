#include <windows.h>

#include <cstdio>

#include "platform/system.h"

namespace platform {

// The system's own box, as players know it, rather than the dialog SDL
// builds. The game's texts are in the ANSI code page, as the box's narrow
// form takes them. Standard error reaches a console or a file only when
// the player started the game with one.
void show_message_box(const std::string& text, const std::string& caption, BoxIcon icon) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    const UINT style = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | (icon == BoxIcon::Error ? MB_ICONERROR : 0);
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), style);
}

}  // namespace platform
