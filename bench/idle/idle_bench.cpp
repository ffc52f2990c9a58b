// The whole game, as the player starts it, with a watcher thread beside it
// that measures what the player's machine pays: the time from launch to the
// first frame on screen, the memory after start, the CPU of all threads and
// the frames drawn while the puzzle view waits with no input and while
// play.sh plays one fixed round, and, on request, the memory over a long
// play. The watcher ends the game with SIGTERM, which takes the normal
// close. Like the game it reads backgr.tga from the current folder and
// writes its puzzles there. Needs a display; run-idle-bench.sh provides
// one and the folder.
//
// Usage: dudovado-idle-bench [--launched NS] [--startup-only] [--idle SECONDS] [--play MINUTES]
//   --launched: CLOCK_REALTIME in nanoseconds just before the launch, so the
//   start-up includes loading the program; without it, from main.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/main_loop.h"
#include "shell/test_main_loop.h"

extern char** environ;

namespace {

struct Options {
    int64_t launched_ns = 0;
    bool startup_only = false;
    double idle_seconds = 10;
    double play_minutes = 0;
};

std::atomic<bool> game_over{false};

int64_t realtime_ns() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

double seconds_since(int64_t ns) { return static_cast<double>(realtime_ns() - ns) / 1e9; }

// The game's thread writes the counter; a relaxed load of an aligned word
// is all a sample needs.
uint32_t frames() { return frames_drawn.load(std::memory_order_relaxed); }

// utime + stime in seconds, from a stat file of /proc: the process's counts
// all of its threads, live and ended.
double cpu_seconds(const char* stat_file) {
    std::ifstream in(stat_file);
    std::string line;
    std::getline(in, line);
    const size_t end_of_name = line.rfind(')');
    if (end_of_name == std::string::npos) return 0;
    std::istringstream fields(line.substr(end_of_name + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    // Fields 3 .. 13, then utime (14) and stime (15).
    for (int i = 3; i <= 13; ++i) fields >> field;
    fields >> utime >> stime;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The game's threads only: the watcher's own time is taken out.
double game_cpu_seconds() { return cpu_seconds("/proc/self/stat") - cpu_seconds("/proc/thread-self/stat"); }

long kilobytes(const char* file, const char* key) {
    std::ifstream in(file);
    std::string line;
    const size_t key_length = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, key_length, key) == 0) return std::atol(line.c_str() + key_length);
    return -1;
}

struct Memory {
    long rss_kb;
    long pss_kb;
};

Memory memory() { return {kilobytes("/proc/self/status", "VmRSS:"), kilobytes("/proc/self/smaps_rollup", "Pss:")}; }

double mb(long kb) { return static_cast<double>(kb) / 1024.0; }

void print_memory(const char* what, const Memory& m) {
    std::printf("%-28s RSS %6.1f MB  PSS %6.1f MB\n", what, mb(m.rss_kb), mb(m.pss_kb));
}

struct Span {
    double wall;
    double cpu;
    uint32_t frames;
};

Span begin_span() { return {static_cast<double>(realtime_ns()) / 1e9, game_cpu_seconds(), frames()}; }

Span end_span(const Span& start) {
    const Span now = begin_span();
    return {now.wall - start.wall, now.cpu - start.cpu, now.frames - start.frames};
}

void print_span(const char* what, const Span& s) {
    std::printf("%-28s %6.1f s  CPU %5.2f cores  %6.1f frames/s (%u frames)\n", what, s.wall, s.cpu / s.wall,
                s.frames / s.wall, s.frames);
}

// The play script with the signals the game blocks for itself open again.
pid_t spawn_play(double seconds) {
    const std::string script = DUDOVADO_PLAY_SCRIPT;
    const std::string duration = std::to_string(static_cast<long>(seconds));
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>(script.c_str()), const_cast<char*>(duration.c_str()),
                    nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, &attr, argv, environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attr);
    return pid;
}

bool play_finished(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void sleep_for(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!game_over && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void long_play(double minutes) {
    const pid_t play = spawn_play(minutes * 60);
    if (play < 0) {
        std::printf("long play: could not start the play script\n");
        return;
    }
    const int64_t start = realtime_ns();
    std::vector<std::pair<double, Memory>> samples{{0.0, memory()}};
    double next = 10;
    while (!play_finished(play) && !game_over) {
        sleep_for(0.5);
        if (seconds_since(start) >= next) {
            samples.emplace_back(seconds_since(start), memory());
            next += 10;
        }
    }
    samples.emplace_back(seconds_since(start), memory());
    std::printf("long play, %.1f min; memory every minute:\n", seconds_since(start) / 60);
    double minute = 0;
    for (const auto& [t, m] : samples) {
        if (t < minute && &m != &samples.back().second) continue;
        minute = std::floor(t / 60) * 60 + 60;
        std::printf("  %6.0f s  RSS %6.1f MB  PSS %6.1f MB\n", t, mb(m.rss_kb), mb(m.pss_kb));
    }
    // Levelling off shows as no growth over the second half.
    const Memory first = samples.front().second;
    const Memory last = samples.back().second;
    const auto half = std::find_if(samples.begin(), samples.end(),
                                   [&](const auto& s) { return s.first >= samples.back().first / 2; });
    long highest = 0;
    for (const auto& s : samples) highest = std::max(highest, s.second.rss_kb);
    std::printf("long play RSS: start %.1f MB, end %.1f MB (%+.1f), highest %.1f MB, second half %+.1f MB\n",
                mb(first.rss_kb), mb(last.rss_kb), mb(last.rss_kb - first.rss_kb), mb(highest),
                mb(last.rss_kb - half->second.rss_kb));
}

void watch(Options options) {
    const int64_t since = options.launched_ns ? options.launched_ns : realtime_ns();
    while (frames() == 0 && !game_over) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (game_over) return;
    std::printf("start to first frame         %6.1f ms\n", seconds_since(since) * 1e3);
    print_memory("memory at the first frame", memory());
    if (!options.startup_only) {
        sleep_for(2);
        print_memory("memory 2 s after it", memory());
        const Span idle = begin_span();
        sleep_for(options.idle_seconds);
        print_span("idle, puzzle view", end_span(idle));
        const Span clicks = begin_span();
        const pid_t play = spawn_play(0);
        while (play > 0 && !play_finished(play)) sleep_for(0.05);
        print_span("one scripted round", end_span(clicks));
        if (options.play_minutes > 0) long_play(options.play_minutes);
        print_memory("memory at the end", memory());
    }
    std::fflush(stdout);
    kill(getpid(), SIGTERM);
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "0";
        if (arg == "--launched") {
            options.launched_ns = std::atoll(value);
            ++i;
        } else if (arg == "--startup-only") {
            options.startup_only = true;
        } else if (arg == "--idle") {
            options.idle_seconds = std::max(1.0, std::atof(value));
            ++i;
        } else if (arg == "--play") {
            options.play_minutes = std::atof(value);
            ++i;
        } else {
            std::fprintf(stderr, "usage: %s [--launched NS] [--startup-only] [--idle SECONDS] [--play MINUTES]\n",
                         argv[0]);
            std::exit(2);
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // Figures show as they are taken, also when written to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The watcher takes no signal, so that every signal reaches the game's
    // thread, whatever way the game waits for them.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    std::thread watcher(watch, options);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);

    const int32_t code = run_game();
    game_over = true;
    watcher.join();
    std::printf("exit code %d\n", code);
    return 0;
}
