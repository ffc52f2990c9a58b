// Measures a program from outside, as a player sees it on the X server:
// launches it and watches the screen until its first picture stands still,
// then, on request, clicks into its window (left and right in turn) and
// times each click to the painted pixels, and reads its CPU and memory
// from /proc. It knows nothing of the program it runs, so the game and a
// peer are measured alike.
//
// Usage: dudovado-screen-probe [options] -- PROGRAM [ARGS...]
//   --clicks N          clicks after the start (default 0)
//   --at X,Y            where to click, in screen pixels
//   --at-window FX,FY   where to click, as fractions of the program's window
//   --paints-at press|release   which half of the click paints (default release)
//   --click-gap MS      pause between clicks (default 600)
//   --settle MS         how long the screen must stand still (default 1000)
//   --memory SECONDS    clicks for that long instead of --clicks, memory before and after
//   --trace             prints each change of the screen during the start, with its rows
// Prints one "key value" line per figure; times in milliseconds from the
// launch, memory in kilobytes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Options {
    int clicks = 0;
    bool at_screen = false;
    int x = 0, y = 0;
    double fx = 0.5, fy = 0.5;
    bool paints_at_press = false;
    int click_gap_ms = 600;
    int settle_ms = 1000;
    double memory_seconds = 0;
    bool trace = false;
    std::vector<char*> command;
};

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: dudovado-screen-probe [--clicks N] [--at X,Y | --at-window FX,FY] "
                 "[--paints-at press|release] [--click-gap MS] [--settle MS] [--memory SECONDS] [--trace] -- "
                 "PROGRAM...\n");
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") break;
        if (arg == "--trace") {
            o.trace = true;
            continue;
        }
        if (i + 1 >= argc) usage();
        const char* value = argv[++i];
        if (arg == "--clicks") {
            o.clicks = std::atoi(value);
        } else if (arg == "--at") {
            o.at_screen = std::sscanf(value, "%d,%d", &o.x, &o.y) == 2;
            if (!o.at_screen) usage();
        } else if (arg == "--at-window") {
            if (std::sscanf(value, "%lf,%lf", &o.fx, &o.fy) != 2) usage();
        } else if (arg == "--paints-at") {
            o.paints_at_press = std::string(value) == "press";
        } else if (arg == "--click-gap") {
            o.click_gap_ms = std::atoi(value);
        } else if (arg == "--settle") {
            o.settle_ms = std::atoi(value);
        } else if (arg == "--memory") {
            o.memory_seconds = std::atof(value);
        } else {
            usage();
        }
    }
    for (++i; i < argc; ++i) o.command.push_back(argv[i]);
    if (o.command.empty()) usage();
    o.command.push_back(nullptr);
    return o;
}

// The whole screen through shared memory: a grab costs a copy, not a
// round trip per pixel.
class ScreenGrab {
public:
    explicit ScreenGrab(Display* display) : display_(display) {
        const int screen = DefaultScreen(display);
        width = DisplayWidth(display, screen);
        height = DisplayHeight(display, screen);
        image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                 nullptr, &shm_, width, height);
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(display, &shm_);
        XSync(display, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
    }
    ~ScreenGrab() {
        XShmDetach(display_, &shm_);
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    }
    // Whether the screen differs from the last grab; the rows that differ
    // are counted in changed_rows.
    bool grab_changed() {
        XShmGetImage(display_, DefaultRootWindow(display_), image_, 0, 0, AllPlanes);
        const size_t stride = static_cast<size_t>(image_->bytes_per_line);
        const size_t size = stride * height;
        const bool changed = last_.size() != size || std::memcmp(last_.data(), image_->data, size) != 0;
        if (changed && trace) {
            first_row = -1;
            last_row = -1;
            for (int y = 0; y < height && last_.size() == size; ++y)
                if (std::memcmp(last_.data() + y * stride, image_->data + y * stride, stride) != 0) {
                    if (first_row < 0) first_row = y;
                    last_row = y;
                }
        }
        if (changed) last_.assign(image_->data, image_->data + size);
        return changed;
    }
    bool trace = false;
    int first_row = -1, last_row = -1;
    int width = 0, height = 0;

private:
    Display* display_;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
    std::vector<char> last_;
};

// A few pixels around a point, read with one request.
std::vector<unsigned long> patch(Display* display, int x, int y) {
    constexpr int r = 4;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x - r, y - r, 2 * r + 1, 2 * r + 1, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (!image) return pixels;
    for (int py = 0; py < 2 * r + 1; ++py)
        for (int px = 0; px < 2 * r + 1; ++px) pixels.push_back(XGetPixel(image, px, py));
    XDestroyImage(image);
    return pixels;
}

long pid_of(Display* display, Window window) {
    static const Atom net_wm_pid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

// The mapped window that the process marked as its own, searched through
// the frames a window manager puts around it.
Window window_of(Display* display, Window parent, long pid) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (pid_of(display, children[i]) == pid)
            found = children[i];
        else
            found = window_of(display, children[i], pid);
    }
    if (children) XFree(children);
    return found;
}

// utime + stime of every thread of the process, live and ended, in ms.
double cpu_ms(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t end = line.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(line.substr(end + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 13; ++i) fields >> field;
    fields >> utime >> stime;
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long rss_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

void sleep_ms(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

// Polls the patch until it differs from before; the time in ms, or -1.
double until_changed(Display* display, int x, int y, const std::vector<unsigned long>& before,
                     Clock::time_point since) {
    while (ms_since(since) < 2000)
        if (patch(display, x, y) != before) return ms_since(since);
    return -1;
}

void print_spread(const char* key, std::vector<double> values) {
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    std::printf("%s %.1f %.1f %.1f\n", key, values[values.size() / 2], values.front(), values.back());
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    auto screen = std::make_unique<ScreenGrab>(display);
    screen->grab_changed();
    screen->trace = options.trace;

    const Clock::time_point launched = Clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, options.command[0], nullptr, nullptr, options.command.data(), environ) != 0) {
        std::perror("posix_spawnp");
        return 1;
    }
    double mapped = -1;
    double last_change = -1;
    Clock::time_point still_since = Clock::now();
    while (ms_since(launched) < 20000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && mapped < 0) mapped = ms_since(launched);
        }
        if (screen->grab_changed()) {
            last_change = ms_since(launched);
            if (options.trace)
                std::printf("change %.1f rows %d-%d\n", last_change, screen->first_row, screen->last_row);
            still_since = Clock::now();
        } else if (last_change >= 0 && ms_since(still_since) >= options.settle_ms) {
            break;
        }
    }
    std::printf("mapped %.1f\n", mapped);
    std::printf("picture %.1f\n", last_change);
    std::printf("rss_after_start %ld\n", rss_kb(pid));

    if (options.clicks > 0 || options.memory_seconds > 0) {
        int x = options.x, y = options.y;
        if (!options.at_screen) {
            const Window window = window_of(display, root, pid);
            XWindowAttributes a{};
            Window child = 0;
            if (!window || !XGetWindowAttributes(display, window, &a) ||
                !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) {
                std::fprintf(stderr, "the program's window was not found\n");
                kill(pid, SIGTERM);
                return 1;
            }
            x += static_cast<int>(options.fx * a.width);
            y += static_cast<int>(options.fy * a.height);
        }
        XTestFakeMotionEvent(display, -1, x, y, 0);
        XSync(display, False);
        sleep_ms(options.click_gap_ms);
        // Memory is read 3 s after the launch, before the clicks.
        if (ms_since(launched) < 3000) sleep_ms(3000 - ms_since(launched));
        const long rss_before = rss_kb(pid);
        const double cpu_before = cpu_ms(pid);
        const Clock::time_point clicking = Clock::now();
        std::vector<double> latencies;
        int clicks = 0;
        int missed = 0;
        const auto more = [&] {
            return options.memory_seconds > 0 ? ms_since(clicking) < options.memory_seconds * 1000
                                              : clicks < options.clicks;
        };
        while (more()) {
            // Left and right in turn: each click changes the cell, in either
            // program, whatever it showed before.
            const unsigned int button = clicks % 2 == 0 ? 1 : 3;
            const std::vector<unsigned long> before = patch(display, x, y);
            XTestFakeButtonEvent(display, button, True, 0);
            XSync(display, False);
            Clock::time_point sent = Clock::now();
            if (options.paints_at_press) {
                const double t = until_changed(display, x, y, before, sent);
                t < 0 ? ++missed : (latencies.push_back(t), 0);
                sleep_ms(100);
            } else {
                sleep_ms(100);
            }
            const std::vector<unsigned long> pressed = patch(display, x, y);
            XTestFakeButtonEvent(display, button, False, 0);
            XSync(display, False);
            sent = Clock::now();
            if (!options.paints_at_press) {
                const double t = until_changed(display, x, y, pressed, sent);
                t < 0 ? ++missed : (latencies.push_back(t), 0);
            }
            ++clicks;
            sleep_ms(options.click_gap_ms);
        }
        const double cpu = cpu_ms(pid) - cpu_before;
        std::printf("clicks %d\n", clicks);
        std::printf("missed %d\n", missed);
        print_spread("click_to_picture", latencies);
        std::printf("cpu_per_click %.2f\n", cpu / std::max(1, clicks));
        std::printf("rss_before_clicks %ld\n", rss_before);
        std::printf("rss_after_clicks %ld\n", rss_kb(pid));
    }
    std::fflush(stdout);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    screen.reset();
    XCloseDisplay(display);
    return 0;
}
