// What the Windows desktop needs beyond SDL: the framebuffer entry points,
// which opengl32 does not export. SDL's own idea of the window and of the
// monitors is right here, nothing asks for a close outside SDL's queue, and
// a full-screen request is always acted on. Windows switches no modes for
// the game: a panel scales an exclusive 800 x 600 mode, blurred and often
// stretched, while the game's own presentation is sharp and 4:3 on every
// monitor. No call copies a part of a buffer to the screen alone.
#include "platform/backend.h"
#include "platform/desktop.h"

namespace platform {

bool desktop_start_video() { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

void desktop_context_attributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

bool desktop_load_gl() { return glewInit() == GLEW_OK; }

bool desktop_present_part(int, int, int, int) { return false; }

bool desktop_may_switch_modes() { return false; }

bool desktop_set_mode(const Monitor&, int32_t, int32_t) { return false; }

bool desktop_mode_kept() { return false; }

void desktop_give_back_mode() {}

bool desktop_window_in_front() { return true; }

bool desktop_manager_acts() { return true; }

bool desktop_window_on_screen(int&, int&, int&, int&) { return false; }

bool desktop_monitors(std::vector<Monitor>&, int32_t&, Pointer&) { return false; }

DesktopNews desktop_event(const SDL_Event&) { return DesktopNews::Nothing; }

bool desktop_window_alive() { return true; }

bool desktop_take_close(std::string& line) {
    line.clear();
    return take_ending_signal();
}

bool desktop_connection_lost() { return false; }

}  // namespace platform
