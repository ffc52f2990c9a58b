#!/usr/bin/env python3
"""The ways the real game ends, each on an Xvfb server of its own (two of
them kill or disturb the server), so they may run beside the other tests.

  signals           SIGTERM, SIGINT and SIGHUP in the puzzle view and in the
                    menu: exit code 1 through the normal close, nothing on
                    standard error; with SIGHUP ignored (nohup) the game
                    carries on
  display-lost      the X server ends under the running game: the game ends
                    within 2 s with exit code 1 and its own line, naming the
                    display, on standard error
  window-destroyed  another client destroys the window, many times over: the
                    game ends every time with exit code 1 and a clean
                    standard error
  late-server       the X server accepts connections only after the game has
                    started, as a busy one may for a moment: the game waits
                    for it and shows its window, nothing on standard error
                    (in namespaces of its own, so that no other server takes
                    the display in between)
  no-runtime-folder the session names a Wayland display but has no runtime
                    folder (XDG_RUNTIME_DIR unset), and an X server: the game
                    shows its window on X11 with nothing on standard error
  message-box       a corrupt background shows a box named with its caption,
                    holding its text, that blocks start-up until dismissed;
                    the message is also on standard error. Each way a box can
                    be drawn: SDL's own (a server with fonts), the dialog
                    program (no fonts), the game's own (neither). A signal
                    while the box is up takes it away and ends the game

Usage: endings.py CASE DUDOVADO MAKE_BACKGROUND
"""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

CAPTION = "The Zemb - Dudovado Dozuruv"


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


class Server:
    """A private Xvfb at 800 x 600 on a display number it picks itself.
    It never resets: a server that resets as its last client (the game)
    goes can lose a client that connects in that moment, which then waits
    for its connection's answer for ever."""

    def __init__(self, options=()):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"]
            + list(options),
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            fail("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


class LateServer:
    """An Xvfb started later, on a display of a private network and mount
    namespace (see check_late_server), where no other server can take its
    number in between or answer in its place, nor see its lock file."""

    display = ":1"

    def __init__(self):
        self.process = None

    def start(self):
        # A fresh server with no other client resets when its last client
        # goes, as SDL's probe of the display does: not what is tested here.
        self.process = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "800x600x24", "-nolisten", "tcp",
                                         "-noreset", "-nolock"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


class Game:
    """The real binary in a fresh folder, its standard error kept in a file."""

    def __init__(self, binary, server, work, ignore_hangup=False, path=None, own_group=False, session=None):
        self.work = work
        self.err_path = os.path.join(work, "stderr.txt")
        env = dict(os.environ, DISPLAY=server.display)
        # The session's variables as given; None leaves one out.
        for name, value in (session or {}).items():
            env.pop(name, None)
            if value is not None:
                env[name] = value
        game_env = dict(env, PATH=path) if path is not None else env

        # The test runner's own dispositions must not decide what the game
        # does with a signal.
        def dispositions():
            for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
                signal.signal(s, signal.SIG_DFL)
            if ignore_hangup:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)
            # A job of its own, as a shell starts it, so that a signal to
            # the job reaches everything the game started.
            if own_group:
                os.setpgid(0, 0)
        with open(self.err_path, "wb") as err:
            self.process = subprocess.Popen([binary], cwd=work, env=game_env, stderr=err,
                                            preexec_fn=dispositions)
        self.env = env

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode(errors="replace")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def x(self, *args, check=True):
        return subprocess.run([str(a) for a in args], env=self.env, check=check,
                              capture_output=True).stdout

    def windows(self, name, visible=True):
        """Windows whose name matches, from xwininfo, which also reads names
        stored as UTF-8 (SDL's box), where xdotool sees none."""
        tree = self.x("xwininfo", "-root", "-tree", check=False).decode(errors="replace")
        found = [m.group(1) for m in re.finditer(r'^\s*(0x[0-9a-f]+) "(.*)": ', tree, re.M)
                 if re.search(name, m.group(2))]
        if visible:
            found = [w for w in found
                     if b"IsViewable" in self.x("xwininfo", "-id", w, check=False)]
        return found

    def wait_window(self, name, timeout=15.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.windows(name)
            if found:
                return found[0]
            if self.process.poll() is not None:
                fail("the game ended (code %d) before window %r showed: %s"
                     % (self.process.returncode, name, self.stderr()))
            time.sleep(0.05)
        # A message box holding up start-up has written its text here.
        fail("no window %r; standard error so far: %r" % (name, self.stderr()))

    def screenshot(self, window="root"):
        data = self.x("import", "-window", window, "-depth", "8", "ppm:-")
        return Picture(data)

    def wait_frame(self, check, what, timeout=15.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if check(self.screenshot()):
                return
            time.sleep(0.1)
        fail("timed out waiting for " + what)

    def ended(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None


class Picture:
    def __init__(self, data):
        # Binary PPM: "P6", width, height, maximum value, one white space, pixels.
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+\d+\s", data)
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.pixels = data[header.end():]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


# The paper background reaches the bottom right corner once a frame is drawn;
# the bare server is black there.
def frame_drawn(shot):
    return min(shot.at(799, 599)) > 200


# The menu draws its Exit label in black at 41..183, 301..335, where the
# puzzle view shows only background.
def menu_shown(shot):
    return any(max(shot.at(x, y)) < 60 for x in range(41, 184, 2) for y in range(301, 336, 2))


def fresh_folder(root, name, background):
    work = os.path.join(root, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if background is not None:
        background(os.path.join(work, "backgr.tga"))
    return work


def check_signals(binary, make_background):
    server = Server()
    try:
        for view in ("puzzle", "menu"):
            for name in ("SIGTERM", "SIGINT", "SIGHUP"):
                what = "%s in the %s view" % (name, view)
                work = fresh_folder(os.getcwd(), "signals", make_background)
                game = Game(binary, server, work)
                try:
                    game.wait_window(CAPTION)
                    game.wait_frame(frame_drawn, "the first frame")
                    if view == "menu":
                        game.x("xdotool", "mousemove", 20, 20)
                        game.x("xdotool", "click", 1)
                        game.wait_frame(menu_shown, "the menu")
                    game.process.send_signal(getattr(signal, name))
                    code = game.ended(5)
                    if code != 1:
                        fail("%s: exit code %s, not 1" % (what, code))
                    if game.stderr():
                        fail("%s: standard error not clean: %r" % (what, game.stderr()))
                    print("ok:", what)
                finally:
                    game.kill()

        # Started under nohup, the game outlives its terminal.
        work = fresh_folder(os.getcwd(), "signals", make_background)
        game = Game(binary, server, work, ignore_hangup=True)
        try:
            game.wait_window(CAPTION)
            game.wait_frame(frame_drawn, "the first frame")
            game.process.send_signal(signal.SIGHUP)
            if game.ended(1) is not None:
                fail("SIGHUP ended a game that ignores it")
            game.process.send_signal(signal.SIGTERM)
            if game.ended(5) != 1:
                fail("SIGTERM after an ignored SIGHUP: exit code %s" % game.process.returncode)
            print("ok: SIGHUP ignored under nohup")
        finally:
            game.kill()
    finally:
        server.stop()


def check_no_runtime_folder(binary, make_background):
    server = Server()
    work = fresh_folder(os.getcwd(), "no-runtime-folder", make_background)
    game = Game(binary, server, work, session={"WAYLAND_DISPLAY": "wayland-0", "XDG_RUNTIME_DIR": None,
                                               "WAYLAND_SOCKET": None, "SDL_VIDEODRIVER": None})
    try:
        game.wait_window(CAPTION)
        game.wait_frame(frame_drawn, "the first frame")
        game.process.send_signal(signal.SIGTERM)
        code = game.ended(5)
        if code != 1:
            fail("exit code %s, not 1" % code)
        if game.stderr():
            fail("standard error not clean: %r" % game.stderr())
        print("ok: a Wayland name without a runtime folder, the game on X11 and nothing said")
    finally:
        game.kill()
        server.stop()


def check_display_lost(binary, make_background):
    server = Server()
    work = fresh_folder(os.getcwd(), "display-lost", make_background)
    game = Game(binary, server, work)
    try:
        game.wait_window(CAPTION)
        game.wait_frame(frame_drawn, "the first frame")
        start = time.time()
        server.process.kill()
        code = game.ended(2)
        if code is None:
            fail("the game still runs 2 s after its X server ended")
        lines = game.stderr().splitlines()
        print("ended after %.2f s with code %d: %r" % (time.time() - start, code, lines))
        if code != 1:
            fail("exit code %d, not 1" % code)
        if lines != ["Lost the connection to the X server %s." % server.display]:
            fail("standard error %r" % lines)
        print("ok")
    finally:
        game.kill()
        server.stop()


def check_window_destroyed(binary, make_background, runs=30):
    server = Server()
    rng = random.Random(11)
    try:
        for run in range(runs):
            work = fresh_folder(os.getcwd(), "window-destroyed", make_background)
            game = Game(binary, server, work)
            try:
                window = game.wait_window(CAPTION)
                # Frames are being drawn; the destruction lands at a random
                # point of one of them.
                game.wait_frame(frame_drawn, "the first frame")
                time.sleep(rng.uniform(0, 0.05))
                game.x("xdotool", "windowclose", window)
                code = game.ended(2)
                if code is None:
                    fail("run %d: the game still runs 2 s after its window was destroyed" % run)
                if code != 1:
                    fail("run %d: exit code %d, not 1: %r" % (run, code, game.stderr()))
                if game.stderr():
                    fail("run %d: standard error not clean: %r" % (run, game.stderr()))
            finally:
                game.kill()
        print("ok: %d runs" % runs)
    finally:
        server.stop()


def check_late_server(binary, make_background):
    # X servers meet their clients through sockets in /tmp/.X11-unix and
    # abstract ones of the network namespace: namespaces of its own, with a
    # socket folder of its own and a server that takes no lock file, keep
    # the display free until the late start, whatever else runs beside.
    if not os.environ.get("DUDOVADO_PRIVATE_DISPLAYS"):
        unshare = ["unshare", "--mount", "--net", "--fork"] + ([] if os.geteuid() == 0 else ["--map-root-user"])
        env = dict(os.environ, DUDOVADO_PRIVATE_DISPLAYS="1")
        sys.exit(subprocess.run(unshare + [sys.executable] + sys.argv, env=env).returncode)
    os.makedirs("/tmp/.X11-unix", mode=0o1777, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", "/tmp/.X11-unix"], check=True)
    server = LateServer()
    work = fresh_folder(os.getcwd(), "late-server", make_background)
    game = Game(binary, server, work)
    try:
        time.sleep(0.5)
        if game.process.poll() is not None:
            fail("the game ended (code %d) before its server came up: %r"
                 % (game.process.returncode, game.stderr()))
        server.start()
        game.wait_window(CAPTION)
        game.wait_frame(frame_drawn, "the first frame")
        game.process.send_signal(signal.SIGTERM)
        if game.ended(5) != 1:
            fail("exit code %s, not 1" % game.process.returncode)
        if game.stderr():
            fail("standard error not clean: %r" % game.stderr())
        print("ok")
    finally:
        game.kill()
        server.stop()


def first_line_of_ink(shot):
    """The columns of the topmost band of rows that hold dark pixels."""
    dark = lambda x, y: max(shot.at(x, y)) < 100
    band = []
    for y in range(shot.height):
        if any(dark(x, y) for x in range(shot.width)):
            band.append(y)
        elif band:
            break
    return [x for x in range(shot.width) if any(dark(x, y) for y in band)]


# The three ways a box is drawn: SDL's own where the server has fonts for
# it, else the dialog program SDL falls back to, else the game's own. A PATH
# without the dialog program keeps SDL from finding it.
BOX_WAYS = [
    ("SDL's box", [], "empty"),
    ("the dialog program", ["-fp", "built-ins"], None),
]

BOX_CASES = [
    # A file too short for its header.
    ("ERROR", "Could not read file header", b"\x00\x00\x02\x00\x00"),
    # A header of neither accepted type (a colour-mapped image).
    ("Invalid Image", "TGA file be type 2 or type 10 ", bytes([0, 1, 1] + [0] * 15)),
]


def start_with_box(binary, server, case, path):
    caption, _, content = case

    def corrupt(p):
        with open(p, "wb") as f:
            f.write(content)
    work = fresh_folder(os.getcwd(), "message-box", corrupt)
    game = Game(binary, server, work, path=path, own_group=True)
    box = game.wait_window("^%s$" % caption)
    return game, box


def check_box_dismissed(binary, server, way, case, path):
    caption, text, _ = case
    what = "%s, %s" % (way, caption)
    game, box = start_with_box(binary, server, case, path)
    try:
        # Start-up waits: no game window and no first puzzle while the box
        # is up.
        time.sleep(0.5)
        if game.windows(CAPTION) or os.path.exists(os.path.join(game.work, "generated.zmb")):
            fail("%s: start-up went on behind the box" % what)
        if game.process.poll() is not None:
            fail("%s: the game ended behind the box" % what)

        if not first_line_of_ink(game.screenshot(box)):
            fail("%s: the box holds no text" % what)

        # Real key events: the dialog program ignores sent ones.
        game.x("xdotool", "windowfocus", "--sync", box, check=False)
        game.x("xdotool", "key", "Return")
        game.wait_window(CAPTION)
        if game.windows("^%s$" % caption):
            fail("%s: the box is still there" % what)
        # A refused picture leaves the background plain white.
        game.wait_frame(lambda s: s.at(799, 599) == (255, 255, 255), "a white background")
        game.process.send_signal(signal.SIGTERM)
        if game.ended(5) != 1:
            fail("%s: exit code %s" % (what, game.process.returncode))
        err = game.stderr().splitlines()
        if err != ["%s: %s" % (caption, text)]:
            fail("%s: standard error %r" % (what, err))
        print("ok:", what)
    finally:
        game.kill()


# A signal that ends the game does not wait for the player. Every box comes
# before the display is taken, so the signal's own way out leaves nothing
# behind; sent to the game's job, as the terminal (Ctrl-C, hang-up) and the
# end of the session send it, it takes the box, which SDL shows from a
# process of its own, with it.
def check_box_signalled(binary, server, way, name, path):
    caption, text, _ = BOX_CASES[0]
    what = "%s while %s is up" % (name, way)
    game, box = start_with_box(binary, server, BOX_CASES[0], path)
    number = getattr(signal, name)
    try:
        start = time.time()
        os.killpg(game.process.pid, number)
        while game.windows("^%s$" % caption, visible=False):
            if time.time() - start > 1.0:
                fail("%s: the box is still there 1 s later" % what)
            time.sleep(0.02)
        code = game.ended(3)
        if code != -number:
            fail("%s: exit code %s, not the signal's (after %.2f s)" % (what, code, time.time() - start))
        err = game.stderr().splitlines()
        if err != ["%s: %s" % (caption, text)]:
            fail("%s: standard error %r" % (what, err))
        print("ok: %s, ended after %.2f s" % (what, time.time() - start))
    finally:
        game.kill()


# With neither the fonts SDL's box draws with nor a dialog program, no box
# can show: the message is on standard error and the game goes on.
def check_no_box(binary, server, path):
    caption, text, content = BOX_CASES[0]

    def corrupt(p):
        with open(p, "wb") as f:
            f.write(content)
    game = Game(binary, server, fresh_folder(os.getcwd(), "message-box", corrupt), path=path)
    try:
        game.wait_window(CAPTION)
        game.wait_frame(lambda s: s.at(799, 599) == (255, 255, 255), "a white background")
        game.process.send_signal(signal.SIGTERM)
        if game.ended(5) != 1:
            fail("no box: exit code %s" % game.process.returncode)
        err = game.stderr().splitlines()
        if err != ["%s: %s" % (caption, text)]:
            fail("no box: standard error %r" % err)
        print("ok: no box can show, the message is on standard error and the game goes on")
    finally:
        game.kill()


def check_message_box(binary, make_background):
    empty = os.path.join(os.getcwd(), "empty-path")
    os.makedirs(empty, exist_ok=True)
    for way, options, path in BOX_WAYS:
        if path is None and not shutil.which("zenity"):
            fail("%s: zenity is not installed" % way)
        path = empty if path == "empty" else None
        server = Server(options)
        try:
            for case in BOX_CASES:
                check_box_dismissed(binary, server, way, case, path)
            names = ["SIGTERM", "SIGINT", "SIGHUP"] if way == "SDL's box" else ["SIGTERM"]
            for name in names:
                check_box_signalled(binary, server, way, name, path)
        finally:
            server.stop()
    server = Server(["-fp", "built-ins"])
    try:
        check_no_box(binary, server, empty)
    finally:
        server.stop()


def main():
    case, binary, background_tool = sys.argv[1:4]

    def make_background(path):
        subprocess.run([background_tool, path], check=True, stdout=subprocess.DEVNULL)

    checks = {
        "signals": check_signals,
        "display-lost": check_display_lost,
        "window-destroyed": check_window_destroyed,
        "late-server": check_late_server,
        "no-runtime-folder": check_no_runtime_folder,
        "message-box": check_message_box,
    }
    checks[case](binary, make_background)


if __name__ == "__main__":
    main()
