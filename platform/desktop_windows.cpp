// What the Windows desktop needs beyond SDL: the framebuffer entry points,
// which opengl32 does not export. Windows switches no modes for the game:
// a panel scales an exclusive 800 x 600 mode, blurred and often stretched,
// while the game's own presentation is sharp and 4:3 on every monitor.
#include "platform/backend.h"
#include "platform/desktop.h"

namespace platform {

const char* desktop_drivers(bool& retry) {
    retry = false;
    return nullptr;
}

void desktop_before_video() {}

bool desktop_init_video() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

bool desktop_monitors(std::vector<Monitor>&, int32_t&, Pointer&) { return false; }

bool desktop_open_address(const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; }

void desktop_after_video() {}

bool desktop_load_gl() { return glewInit() == GLEW_OK; }

bool desktop_can_present_part() { return false; }

void desktop_present_part(int, int, int, int) {}

bool desktop_may_switch_modes() { return false; }

bool desktop_manager_acts() { return true; }

bool desktop_window_on_screen(int&, int&, int&, int&) { return false; }

DesktopNews desktop_event(const SDL_Event&) { return DesktopNews::Nothing; }

bool desktop_window_alive() { return true; }

bool desktop_take_error(std::string&) { return false; }

bool desktop_connection_lost() { return false; }

}  // namespace platform
