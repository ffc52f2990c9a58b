// The browser: xdg-open, started as a child with the address as its one
// argument.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/backend.h"
#include "platform/system.h"

namespace platform {

namespace {

void reap_opener() {
    int64_t& opener = backend().opener;
    if (opener > 0 && waitpid(static_cast<pid_t>(opener), nullptr, WNOHANG) != 0) opener = 0;
}

}  // namespace

// SDL's own opener reports success whatever happens, even where no
// xdg-open is installed. xdg-open ends at once with a failure where it
// finds no browser; where one starts, xdg-open may wait for it to end, so
// after a second of no answer the address counts as opened.
bool open_address(const std::string& address) {
    reap_opener();
    char program[] = "xdg-open";
    std::string argument = address;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, ::environ) != 0) return false;
    constexpr int waits = 100;
    const timespec pause{0, 10 * 1000 * 1000};
    for (int i = 0; i < waits; ++i) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 && errno != EINTR) return false;
        nanosleep(&pause, nullptr);
    }
    backend().opener = child;
    return true;
}

}  // namespace platform
