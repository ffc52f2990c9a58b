// The signals that end a session, once the display is taken: SIGTERM and
// SIGINT (the session ending, Ctrl-C) and SIGHUP (the terminal that started
// the game going away) take the normal close, so the display is given back.
// Before that their own way out leaves nothing behind, also while a message
// box is up.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/backend.h"
#include "platform/desktop.h"

namespace platform {

namespace {

// Only what is safe in a handler: a flag, and a byte for the thread below.
// The record exists before any handler is installed.
void note_signal(int) {
    const int saved = errno;
    ProcessState& p = backend().process;
    p.signal_arrived = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(p.wake_pipe[1], &byte, 1);
    errno = saved;
}

// Nothing in a handler may touch SDL's queue, and a signal may land on any
// thread, so a thread of its own wakes SDL's wait with an event: the flag
// is seen at the next look at the queue whichever comes first.
void wake_for_signals(int fd, Uint32 wake_event) {
    char bytes[16];
    for (;;) {
        const ssize_t got = read(fd, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        SDL_Event wake{};
        wake.type = wake_event;
        SDL_PushEvent(&wake);
    }
}

}  // namespace

void catch_ending_signals() {
    ProcessState& p = backend().process;
    if (p.signals_caught) return;
    p.signals_caught = true;
    if (pipe2(p.wake_pipe, O_CLOEXEC) != 0) return;
    // A handler never waits on a full pipe: a byte already there wakes.
    fcntl(p.wake_pipe[1], F_SETFL, fcntl(p.wake_pipe[1], F_GETFL) | O_NONBLOCK);
    std::thread(wake_for_signals, p.wake_pipe[0], p.wake_event).detach();
    // A signal ignored already (nohup) stays so.
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = note_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

bool take_ending_signal() {
    ProcessState& p = backend().process;
    if (p.signal_arrived == 0) return false;
    p.signal_arrived = 0;
    return true;
}

}  // namespace platform
