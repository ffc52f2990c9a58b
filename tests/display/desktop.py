"""Private desktops for the tests that run the real game: an Xvfb server,
and the Wayland compositors and X window managers that players run, each
nested in an Xvfb of its own, so that a screenshot of that Xvfb shows what
the player would see and xdotool on it is the player's hand.

Nothing here uses a fixed display number or socket name that another test
could take: Xvfb reports the number it picked, the compositors report the
displays they opened, and every compositor gets a runtime folder and a
D-Bus session of its own.

Run as a program it starts one for playing by hand:
  desktop.py weston|mutter|kwin [WIDTHxHEIGHT]
prints the variables that put a program on it and waits for Ctrl-C.
"""
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_PDEATHSIG = 1


class DesktopError(Exception):
    pass


def die_with_parent():
    """Run in the child before exec: a test killed outright (a time-out)
    takes its servers with it, though they run in sessions of their own."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def stop_on_sigterm():
    """SIGTERM ends the test as Ctrl-C does, through its clean-up."""
    def raise_exit(signum, frame):
        raise SystemExit(128 + signum)
    signal.signal(signal.SIGTERM, raise_exit)


def wait_until(what, check, timeout, process=None, log=None):
    """Polls check() until it returns something true, and returns that."""
    deadline = time.time() + timeout
    while True:
        found = check()
        if found:
            return found
        if process is not None and process.poll() is not None:
            raise DesktopError("%s ended (code %d) before %s%s"
                               % (process.args[0], process.returncode, what, tail(log)))
        if time.time() > deadline:
            raise DesktopError("timed out after %g s waiting for %s%s" % (timeout, what, tail(log)))
        time.sleep(0.1)


def tail(path, lines=15):
    if not path or not os.path.exists(path):
        return ""
    with open(path, errors="replace") as f:
        text = f.read().splitlines()[-lines:]
    return "\n  " + "\n  ".join(text) if text else ""


def read_file(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def require(program):
    path = shutil.which(program)
    if not path:
        raise DesktopError("%s is not installed (scripts/install-deps installs it)" % program)
    return path


class Group:
    """A process started in a session of its own, so that stopping it also
    stops what it started (XWayland, shell clients)."""

    def __init__(self, args, env, log_path, **kwargs):
        self.log_path = log_path
        with open(log_path, "wb") as log:
            self.process = subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT,
                                            stdin=subprocess.DEVNULL, start_new_session=True,
                                            preexec_fn=die_with_parent, **kwargs)

    def stop(self):
        for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            try:
                os.killpg(self.process.pid, sig)
            except ProcessLookupError:
                break
            try:
                self.process.wait(timeout=wait)
                # The leader is gone; what it started may linger a moment.
                try:
                    os.killpg(self.process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                break
            except subprocess.TimeoutExpired:
                continue


class Xvfb:
    """An Xvfb server of the given size on a display number it picks itself."""

    def __init__(self, size="1920x1080"):
        self.size = tuple(int(v) for v in size.split("x"))
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise DesktopError("Xvfb did not start")
        self.display = ":" + number

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env["DISPLAY"] = self.display
        env.pop("XAUTHORITY", None)
        return env

    def run(self, *args, check=True):
        return subprocess.run([str(a) for a in args], env=self.env(), check=check,
                              capture_output=True).stdout

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


# Modes every monitor of the dummy driver offers: two sizes of monitor, a
# screen four times the usual one (at a low refresh, within the driver's
# clock), and the game's own mode.
DUMMY_MODELINES = """\
    Modeline "3840x2160" 240.00 3840 3888 3920 4000 2160 2163 2168 2222 +hsync -vsync
    Modeline "1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
    Modeline "1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
    Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
"""


class XorgDummy:
    """Xorg with its dummy video driver, whose monitors exist only in memory
    and whose root window a screenshot reads like Xvfb's. monitors lists
    their sizes ("WIDTHxHEIGHT"), laid left to right, tops aligned.

    layout "randr": one X screen with one RandR output per monitor, as a
    modern driver gives them; the first is the primary until primary()
    names another, and each also offers the other modes of DUMMY_MODELINES
    (800 x 600 among them) for a mode switch or a change of size.
    layout "xinerama": one X screen per monitor joined by Xinerama, which
    leaves RandR out: no primary monitor, no change of mode.

    Xorg needs root here; for anyone else it raises Unavailable."""

    class Unavailable(Exception):
        pass

    def __init__(self, monitors, layout="randr", with_game_mode=True):
        if os.getuid() != 0:
            raise XorgDummy.Unavailable("not root: no Xorg with the dummy driver")
        require("Xorg")
        self.monitors_asked = [tuple(int(v) for v in m.split("x")) for m in monitors]
        self.layout = layout
        self.root = tempfile.mkdtemp(prefix="dudovado-xorg-")
        os.mkdir(os.path.join(self.root, "conf.d"))
        config = os.path.join(self.root, "xorg.conf")
        with open(config, "w") as f:
            f.write(self.config(with_game_mode))
        self.log_path = os.path.join(self.root, "log")
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xorg", "-config", config, "-configdir", os.path.join(self.root, "conf.d"), "-noreset", "-nolisten",
             "tcp", "-logfile", self.log_path, "-novtswitch", "-sharevts", "-displayfd", str(write_end)],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True, preexec_fn=die_with_parent)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.stop()
            raise DesktopError("Xorg did not start" + tail(self.log_path))
        self.display = ":" + number
        try:
            if layout == "randr":
                # The driver starts its first output at the largest mode that fits.
                self.run("xrandr", "--output", "DUMMY0", "--mode", "%dx%d" % self.monitors_asked[0])
                x = self.monitors_asked[0][0]
                for index, (w, h) in enumerate(self.monitors_asked[1:], 1):
                    output = "DUMMY%d" % index
                    for mode in self.output_modes():
                        self.run("xrandr", "--addmode", output, mode)
                    self.run("xrandr", "--output", output, "--mode", "%dx%d" % (w, h), "--pos", "%dx0" % x)
                    x += w
            wait_until("%d monitors" % len(self.monitors_asked),
                       lambda: len(self.monitors()) == len(self.monitors_asked), 10, self.process, self.log_path)
        except BaseException:
            self.stop()
            raise
        self.size = self.root_size()

    def output_modes(self):
        return re.findall(r'Modeline "([^"]+)"', DUMMY_MODELINES)

    def config(self, with_game_mode):
        # The driver adds the usual modes of its own, 800 x 600 among them; a
        # monitor that takes no line rate below 58 kHz has none of 800 x 600.
        modelines = DUMMY_MODELINES if with_game_mode else DUMMY_MODELINES.replace(
            [line for line in DUMMY_MODELINES.splitlines() if '"800x600"' in line][0] + "\n", "")
        text = ('Section "Monitor"\n    Identifier "monitor"\n    HorizSync %s - 1000.0\n'
                '    VertRefresh 5.0 - 200.0\n    Option "ReducedBlanking"\n' % ("5.0" if with_game_mode else "58.0")
                + modelines + 'EndSection\n')
        if self.layout == "randr":
            first = "%dx%d" % self.monitors_asked[0]
            modes = [first] + [m for m in re.findall(r'Modeline "([^"]+)"', modelines) if m != first]
            # Room for every monitor side by side, or the largest mode.
            width = max(3840, sum(w for w, _ in self.monitors_asked))
            height = max(2160, max(h for _, h in self.monitors_asked))
            text += ('Section "Device"\n    Identifier "dummy"\n    Driver "dummy"\n    VideoRam 131072\nEndSection\n'
                     'Section "Screen"\n    Identifier "screen"\n    Device "dummy"\n    Monitor "monitor"\n'
                     '    DefaultDepth 24\n    SubSection "Display"\n        Depth 24\n        Virtual %d %d\n'
                     '        Modes %s\n    EndSubSection\nEndSection\n'
                     % (width, height, " ".join('"%s"' % m for m in modes)))
            return text
        text += 'Section "ServerFlags"\n    Option "Xinerama" "on"\nEndSection\n'
        layout = 'Section "ServerLayout"\n    Identifier "monitors"\n'
        for index, (w, h) in enumerate(self.monitors_asked):
            text += ('Section "Device"\n    Identifier "dummy%d"\n    Driver "dummy"\n    VideoRam 131072\nEndSection\n'
                     'Section "Screen"\n    Identifier "screen%d"\n    Device "dummy%d"\n    Monitor "monitor"\n'
                     '    DefaultDepth 24\n    SubSection "Display"\n        Depth 24\n        Virtual %d %d\n'
                     '        Modes "%dx%d"\n    EndSubSection\nEndSection\n'
                     % (index, index, index, w, h, w, h))
            layout += '    Screen %d "screen%d"%s\n' % (index, index,
                                                      ' RightOf "screen%d"' % (index - 1) if index else "")
        return text + layout + "EndSection\n"

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env["DISPLAY"] = self.display
        env.pop("XAUTHORITY", None)
        return env

    def run(self, *args, check=True):
        return subprocess.run([str(a) for a in args], env=self.env(), check=check,
                              capture_output=True).stdout

    def root_size(self):
        out = self.run("xdpyinfo").decode()
        return tuple(int(v) for v in re.search(r"dimensions:\s+(\d+)x(\d+) pixels", out).groups())

    def monitors(self):
        """The monitors as the server has them now: (x, y, width, height),
        left to right."""
        if self.layout == "randr":
            out = self.run("xrandr", "--listmonitors", check=False).decode()
            found = [tuple(int(v) for v in m) for m in
                     re.findall(r"^\s*\d+: \S+ (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)", out, re.M)]
            rects = [(x, y, w, h) for w, h, x, y in found]
        else:
            out = self.run("xdpyinfo", "-ext", "XINERAMA", check=False).decode()
            rects = [(int(x), int(y), int(w), int(h)) for w, h, x, y in
                     re.findall(r"head #\d+: (\d+)x(\d+) @ (\d+),(\d+)", out)]
        return sorted(rects)

    def primary(self, index):
        """The monitor the desktop names primary; None names none."""
        if index is None:
            self.run("xrandr", "--noprimary")
        else:
            self.run("xrandr", "--output", "DUMMY%d" % index, "--primary")

    def set_mode(self, index, size):
        """A monitor changes size as when a laptop is docked or a monitor's
        resolution is changed: the screen follows."""
        self.run("xrandr", "--output", "DUMMY%d" % index, "--mode", size)
        self.size = self.root_size()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


class Session:
    """A runtime folder (mode 0700, as XDG_RUNTIME_DIR must be), a home
    folder and a D-Bus session bus, private to one test. The bus also keeps
    programs from launching a bus of their own that would outlive the test."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="dudovado-desktop-")
        self.runtime = os.path.join(self.root, "run")
        self.home = os.path.join(self.root, "home")
        os.mkdir(self.runtime, 0o700)
        os.mkdir(self.home, 0o700)
        self.bus = None
        read_end, write_end = os.pipe()
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--address=unix:path=%s/bus" % self.runtime,
             "--print-address=%d" % write_end],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            self.bus_address = f.readline().strip()
        if not self.bus_address:
            self.stop()
            raise DesktopError("dbus-daemon did not start")

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER", "XAUTHORITY", "DESKTOP_SESSION",
                     "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP"):
            env.pop(name, None)
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.home, DBUS_SESSION_BUS_ADDRESS=self.bus_address,
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"))
        return env

    def stop(self):
        if self.bus is not None and self.bus.poll() is None:
            self.bus.terminate()
            self.bus.wait()
        shutil.rmtree(self.root, ignore_errors=True)


class Compositor:
    """A Wayland compositor with XWayland, nested in a private Xvfb (the
    outer screen). After start(): wayland_display, x_display and xauthority
    say how a client reaches it."""

    name = "compositor"
    start_timeout = 30

    def __init__(self, size="1920x1080", scale=1):
        self.size = size
        # The desktop's scale: the outer screen shows physical pixels, and
        # clients are told that one of their points is this many of them.
        self.scale = scale
        self.outer = None
        self.session = None
        self.group = None
        self.wayland_display = None
        self.x_display = None
        self.xauthority = None

    def start(self):
        self.outer = Xvfb(self.size)
        self.session = Session()
        self.log_path = os.path.join(self.session.root, self.name + ".log")
        try:
            self.launch()
            wait_until("the Wayland socket of " + self.name,
                       lambda: self.wayland_display and os.path.exists(
                           os.path.join(self.session.runtime, self.wayland_display)),
                       self.start_timeout, self.group.process, self.log_path)
            wait_until("XWayland of " + self.name + " to answer", self.x_answers, self.start_timeout,
                       self.group.process, self.log_path)
            self.prime_pointer()
        except BaseException:
            self.stop()
            raise
        return self

    def launch(self):
        raise NotImplementedError

    def x_answers(self):
        if not self.x_display:
            return False
        result = subprocess.run(["xrandr", "--current"], env=self.xwayland_env(), capture_output=True)
        return result.returncode == 0

    def prime_pointer(self):
        """A compositor that follows the outer pointer by its motion needs it
        pushed against two opposite corners once before the pointer lands
        where xdotool puts it; mutter nested delivers no pointer event at
        all before the first press on its window. Both happen with no client
        to see them."""
        width, height = self.outer.size
        self.outer.run("xdotool", "mousemove", width // 2, height // 2)
        self.outer.run("xdotool", "click", 1)
        self.outer.run("xdotool", "mousemove", width - 1, height - 1)
        self.outer.run("xdotool", "mousemove", 0, 0)

    def wayland_env(self, base=None):
        """A client that can only speak Wayland: no X display at all."""
        env = self.session.env(base)
        env.pop("DISPLAY", None)
        env["WAYLAND_DISPLAY"] = self.wayland_display
        return env

    def xwayland_env(self, base=None):
        """A client as a Wayland session starts it: both displays named."""
        env = self.session.env(base)
        env["WAYLAND_DISPLAY"] = self.wayland_display
        env["DISPLAY"] = self.x_display
        if self.xauthority:
            env["XAUTHORITY"] = self.xauthority
        return env

    def stop(self):
        if self.group is not None:
            self.group.stop()
        if self.session is not None:
            self.session.stop()
        if self.outer is not None:
            self.outer.stop()


class Weston(Compositor):
    """weston's X11 backend, with XWayland started when the first X client
    connects. Its output is a plain window of the outer screen's size
    (weston's --fullscreen waits for a window manager that is not there).
    With outputs (a list of "WIDTHxHEIGHT"), one window per output, laid
    side by side on an outer screen that holds them all, left to right in
    the order given."""

    name = "weston"

    def __init__(self, size="1920x1080", scale=1, outputs=None):
        self.outputs = [tuple(int(v) for v in o.split("x")) for o in outputs] if outputs else None
        if self.outputs:
            size = "%dx%d" % (sum(w for w, _ in self.outputs), max(h for _, h in self.outputs))
        super().__init__(size, scale)

    def launch(self):
        weston = require("weston")
        require("Xwayland")
        width, height = self.outer.size
        self.wayland_display = "wayland-test"
        env = self.outer.env(self.session.env())
        # Without --idle-time=0 weston dims and locks its screen after five
        # minutes, which a slow run can reach. Its X11 window measures the
        # output's size in points, so at a scale it is given the outer
        # screen's size divided by it.
        args = [weston, "--backend=x11-backend.so", "--xwayland", "--idle-time=0",
                "--socket=" + self.wayland_display]
        if self.outputs:
            config = os.path.join(self.session.root, "weston.ini")
            with open(config, "w") as f:
                for number, (w, h) in enumerate(self.outputs, 1):
                    f.write("[output]\nname=X%d\nmode=%dx%d\nscale=%d\n\n" % (number, w, h, self.scale))
            args += ["--config=" + config, "--output-count=%d" % len(self.outputs)]
        else:
            args += ["--no-config", "--width=%d" % (width // self.scale), "--height=%d" % (height // self.scale),
                     "--scale=%d" % self.scale]
        self.group = Group(args, env, self.log_path)

        def x_display():
            m = re.search(r"xserver listening on display (:\d+)", read_file(self.log_path))
            return m and m.group(1)
        self.x_display = wait_until("weston's XWayland display", x_display, self.start_timeout,
                                    self.group.process, self.log_path)
        if self.outputs:
            # Each output's window opens at the outer screen's top left.
            x = 0
            for number, (w, h) in enumerate(self.outputs, 1):
                title = '"Weston Compositor - X%d"' % number

                def window():
                    tree = self.outer.run("xwininfo", "-root", "-children", check=False).decode()
                    return next((line.split()[0] for line in tree.splitlines() if title in line), None)
                window = wait_until("weston's window for output X%d" % number, window, self.start_timeout,
                                    self.group.process, self.log_path)
                self.outer.run("xdotool", "windowmove", "--sync", window, x, 0)
                x += w

    def output_rects(self):
        """Where each output shows on the outer screen, as (x, y, width, height)."""
        rects, x = [], 0
        for w, h in self.outputs:
            rects.append((x, 0, w, h))
            x += w
        return rects


class Mutter(Compositor):
    """GNOME's compositor nested with a dummy mode of the outer screen's size.
    Its XWayland requires the cookie that mutter leaves in the runtime
    folder."""

    name = "mutter"

    def launch(self):
        mutter = require("mutter")
        require("Xwayland")
        env = self.outer.env(self.session.env())
        env["MUTTER_DEBUG_DUMMY_MODE_SPECS"] = self.size
        self.group = Group([mutter, "--nested", "--wayland"], env, self.log_path)

        def displays():
            text = read_file(self.log_path)
            x = re.search(r"Using public X11 display (:\d+)", text)
            wayland = re.search(r"Using Wayland display name '([^']+)'", text)
            cookies = [f for f in os.listdir(self.session.runtime) if f.startswith(".mutter-Xwaylandauth.")]
            return x and wayland and cookies and (x.group(1), wayland.group(1), cookies[0])
        x, self.wayland_display, cookie = wait_until("mutter's displays", displays, self.start_timeout,
                                                     self.group.process, self.log_path)
        self.x_display = x
        self.xauthority = os.path.join(self.session.runtime, cookie)


class KWin(Compositor):
    """KDE's compositor in a window of the outer screen. The installed binary
    carries a file capability that a sandbox may refuse to execute; a plain
    copy has none and runs. kwin starts the program it is given once its
    Wayland and XWayland servers are up, with their variables set, which is
    how the displays are learnt."""

    name = "kwin"

    def launch(self):
        kwin = require("kwin_wayland")
        require("Xwayland")
        copy = os.path.join(self.session.root, "kwin_wayland")
        shutil.copy(kwin, copy)
        report = os.path.join(self.session.root, "kwin-env")
        script = os.path.join(self.session.root, "report-env")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nenv > "%s.part" && mv "%s.part" "%s"\n' % (report, report, report))
        os.chmod(script, 0o755)
        width, height = self.outer.size
        env = self.outer.env(self.session.env())
        # Its window measures the output's size in points times the scale.
        self.group = Group([copy, "--x11-display", self.outer.display, "--width", "%g" % (width / self.scale),
                            "--height", "%g" % (height / self.scale), "--scale", "%g" % self.scale, "--xwayland", "--socket", "wayland-test", "--no-lockscreen", "--no-global-shortcuts",
                            "--no-kactivities", script], env, self.log_path)

        def variables():
            text = read_file(report)
            if not text:
                return None
            found = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
            return found if found.get("DISPLAY") and found.get("WAYLAND_DISPLAY") else None
        found = wait_until("kwin's displays", variables, self.start_timeout, self.group.process, self.log_path)
        self.wayland_display = found["WAYLAND_DISPLAY"]
        self.x_display = found["DISPLAY"]
        self.xauthority = found.get("XAUTHORITY") or None


class Openbox:
    """openbox managing an existing X server, started when the test wants it."""

    def __init__(self, server):
        self.server = server
        self.home = tempfile.mkdtemp(prefix="dudovado-openbox-")
        env = server.env()
        env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"))
        self.group = Group([require("openbox"), "--sm-disable"], env, os.path.join(self.home, "openbox.log"))
        wait_until("openbox to manage the screen", self.managing, 15, self.group.process, self.group.log_path)

    def managing(self):
        out = self.server.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False).decode()
        m = re.search(r"window id # (0x[0-9a-f]+)", out)
        if not m:
            return False
        name = self.server.run("xprop", "-id", m.group(1), "_NET_WM_NAME", check=False).decode()
        return "Openbox" in name

    def stop(self):
        self.group.stop()
        shutil.rmtree(self.home, ignore_errors=True)


COMPOSITORS = {"weston": Weston, "mutter": Mutter, "kwin": KWin}


def main():
    stop_on_sigterm()
    if len(sys.argv) < 2 or sys.argv[1] not in COMPOSITORS:
        print(__doc__)
        sys.exit(2)
    compositor = COMPOSITORS[sys.argv[1]](sys.argv[2] if len(sys.argv) > 2 else "1920x1080").start()
    try:
        print("outer screen: DISPLAY=%s" % compositor.outer.display)
        env = compositor.xwayland_env({})
        print("through XWayland: " + " ".join("%s=%s" % item for item in sorted(env.items())))
        print("natively: unset DISPLAY; WAYLAND_DISPLAY=%s" % compositor.wayland_display)
        signal.sigwait([signal.SIGINT, signal.SIGTERM])
    finally:
        compositor.stop()


if __name__ == "__main__":
    main()
