#include "platform/system.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/internal.h"
#include "platform/x11.h"

namespace platform {

namespace {

MessageBoxHandler message_box_handler;
OpenAddressHandler open_address_handler;

// SDL's own box first, which falls back to a dialog program by itself. The
// platform's own X11 box is for servers that have neither the fonts SDL's
// box asks for nor a dialog program.
void show_box(const std::string& text, const std::string& caption, BoxIcon icon) {
    const Uint32 flags = icon == BoxIcon::Error ? SDL_MESSAGEBOX_ERROR : 0;
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0) return;
    const char* display = std::getenv("DISPLAY");
    const bool x11 = x11_driver() || (!SDL_GetCurrentVideoDriver() && display && *display);
    if (x11) show_x11_message_box(text, caption, icon == BoxIcon::Error);
}

// Waits for the child that shows the box, or for a signal that ends the
// game, which takes the box away with the child and everything it started.
void wait_for_box(pid_t child) {
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) return;
        if (ending_signalled()) {
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return;
        }
        pollfd wake{ending_signal_fd(), POLLIN, 0};
        poll(&wake, wake.fd >= 0 ? 1 : 0, 50);
    }
}

}  // namespace

void show_message_box(const std::string& text, const std::string& caption, BoxIcon icon) {
    if (message_box_handler) {
        message_box_handler(text, caption, icon);
        return;
    }
    // A player started from a terminal reads it there whatever the desktop
    // can show.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    // The box is modal and the game waits for it, but a signal that ends
    // the game must not wait for the player: the box lives in a child
    // process of its own, which the signal's arrival ends.
    const pid_t child = fork();
    if (child < 0) {
        show_box(text, caption, icon);
        return;
    }
    if (child == 0) {
        setpgid(0, 0);
        for (int number : {SIGTERM, SIGINT, SIGHUP}) std::signal(number, SIG_DFL);
        // The game's connection is shared with the parent: never touch it.
        forget_x_connection();
        // The message is on standard error already; what the box's own
        // tools say on their way (a dialog program without a display) is not.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        show_box(text, caption, icon);
        _exit(0);
    }
    setpgid(child, child);
    wait_for_box(child);
}

bool open_address(const std::string& address) {
    if (open_address_handler) return open_address_handler(address);
    return SDL_OpenURL(address.c_str()) == 0;
}

void set_message_box_handler(MessageBoxHandler handler) { message_box_handler = std::move(handler); }

void set_open_address_handler(OpenAddressHandler handler) { open_address_handler = std::move(handler); }

}  // namespace platform
