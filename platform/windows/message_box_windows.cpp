#include <windows.h>

#include <cstdio>

#include "platform/system.h"

namespace platform {

namespace {

bool mouse_button_held() {
    return ((GetAsyncKeyState(VK_LBUTTON) | GetAsyncKeyState(VK_RBUTTON) | GetAsyncKeyState(VK_MBUTTON)) & 0x8000) != 0;
}

// A box over the game may close on the press of its OK (Wine's does): the
// press and its release then reach the game's window, which takes them
// for a click of its own and paints the cell under OK. Mouse messages are
// dropped until the button is up, for a second at most, so that a button
// the system reports held for good cannot stop the game.
void drop_the_closing_click() {
    const ULONGLONG deadline = GetTickCount64() + 1000;
    MSG message;
    for (;;) {
        while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
        if (!mouse_button_held() || GetTickCount64() > deadline) return;
        Sleep(10);
    }
}

}  // namespace

// The system's own box, as players know it, rather than the dialog SDL
// builds. The game's texts are in the ANSI code page, as the box's narrow
// form takes them. Standard error reaches a console or a file only when
// the player started the game with one.
void show_message_box(const std::string& text, const std::string& caption, BoxIcon icon) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    const UINT style = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | (icon == BoxIcon::Error ? MB_ICONERROR : 0);
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), style);
    drop_the_closing_click();
}

}  // namespace platform
