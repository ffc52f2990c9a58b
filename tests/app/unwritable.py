#!/usr/bin/env python3
"""The real game in a folder it cannot write, judged by the screen, on an
Xvfb of its own. An earlier garbage generated.zmb and an empty
generated.czmb lie there.

  linux    the Linux game; the folder belongs to root and the game runs as
           nobody (as root, a folder without write permission is still
           writable), or, for anyone else, the folder has no write
           permission; the box is closed with Return
  windows  the portable ZIP's game under Wine in a fresh prefix, its folder
           a read-only bind mount in a mount namespace of its own; the box
           is closed with a click on its OK, which must paint nothing

At start, on Generate and on Generate in colour: one box, "Generate",
naming the file and the reason, then the puzzle view with clues beside and
above the grid and not one painted cell; Solve paints the grid; the files
in the folder stay as they were; standard error holds the boxes' texts
and nothing else. On Linux, SIGTERM to the game's job while the box at
start is up ends the game, box and all.

Usage: unwritable.py linux DUDOVADO MAKE_BACKGROUND
       unwritable.py windows ZIP
Exits 77 (skipped) where no unprivileged user can run the game, or no
mount namespace can be had.
"""
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from endings import CAPTION, Picture, Server, fail, first_line_of_ink  # noqa: E402

UNDECIDED = (238, 238, 238)
FILLED = (51, 51, 51)
EARLIER = {"generated.zmb": b"garbage\r\n", "generated.czmb": b""}


def skip(text):
    print("SKIP:", text)
    sys.exit(77)


def menu_button(row, column_x=-10):
    """A menu button's centre in window pixels (depth -20: 36 pixels to
    the unit, 4 wide from column_x, 1 high below its row)."""
    return int(round(400 + 36 * (column_x + 2))), int(round(300 - 36 * (row - 0.5)))


def board_box(shot):
    """The board's outline (left, top, right, bottom), from its blue lines."""
    blue = [(x, y) for y in range(0, shot.height, 2) for x in range(0, shot.width, 2)
            if (lambda p: p[2] > 150 and p[0] < 120 and p[1] < 120)(shot.at(x, y))]
    if not blue:
        return None
    xs, ys = [p[0] for p in blue], [p[1] for p in blue]
    return min(xs), min(ys), max(xs), max(ys)


def judge_board(shot):
    """None for a 10 x 10 grid of empty cells with clues beside it and above
    it, else what is wrong. The grid is the board's last 10 columns and rows
    of 24-pixel cells; the clue areas lie left of it and above it."""
    box = board_box(shot)
    if box is None:
        return "no board"
    left, top, right, bottom = box
    grid_left, grid_top = right - 240, bottom - 240
    cells = [(grid_left + 24 * c + 12, grid_top + 24 * r + 12) for r in range(10) for c in range(10)]
    painted = sum(shot.at(x, y) == FILLED for x, y in cells)
    if painted:
        return "%d painted cells" % painted
    if any(shot.at(x, y) != UNDECIDED for x, y in cells):
        return "the grid is not where the board's outline puts it: %s" % (box,)
    dark = lambda x, y: max(shot.at(x, y)) < 100
    row_clues = any(dark(x, y) for x in range(left, grid_left - 2) for y in range(grid_top, bottom))
    col_clues = any(dark(x, y) for x in range(grid_left, right) for y in range(top, grid_top - 2))
    if grid_left - left < 20 or grid_top - top < 20 or not (row_clues and col_clues):
        return "no clues beside and above the grid (board %s)" % (box,)
    return None


def filled_cells(shot):
    left, top, right, bottom = board_box(shot)
    return sum(shot.at(right - 240 + 24 * c + 12, bottom - 240 + 24 * r + 12) == FILLED
               for r in range(10) for c in range(10))


class Game:
    def __init__(self, command, server, work, user=None, click_ok=False):
        self.work = work
        self.click_ok = click_ok
        self.env = dict(os.environ, DISPLAY=server.display)
        self.err_path = os.path.join(os.path.dirname(work), "stderr.txt")
        game_env = dict(self.env)
        if user is not None:
            command = ["setpriv", "--reuid=%d" % user.pw_uid, "--regid=%d" % user.pw_gid, "--clear-groups"] + command
            game_env["HOME"] = work
            reachable_for_user(game_env, os.path.dirname(work))
        with open(self.err_path, "wb") as err:
            # A job of its own, as a shell starts it, so that a signal to the
            # job reaches the box's process too.
            self.process = subprocess.Popen(command, cwd=work, env=game_env, stderr=err, start_new_session=True)

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode(errors="replace")

    def x(self, *args, check=True, timeout=20):
        """An X client run to its end; one that hangs (the server held by
        another client) fails the test with its name, not by the time-out."""
        try:
            return subprocess.run([str(a) for a in args], env=self.env, check=check, capture_output=True,
                                  timeout=timeout).stdout
        except subprocess.TimeoutExpired:
            fail("%s did not return within %d s" % (" ".join(str(a) for a in args), timeout))

    def state(self):
        """What the X server and the game show, for a failure's message."""
        focus = self.x("xdotool", "getwindowfocus", check=False, timeout=5).decode(errors="replace").strip()
        tree = self.x("xwininfo", "-root", "-children", check=False, timeout=5).decode(errors="replace")
        names = re.findall(r'^\s*(0x[0-9a-f]+ "[^"]*")', tree, re.M)
        return "focus %s, windows %s, game %s, standard error %r" % (
            focus, names, "running" if self.process.poll() is None else "ended", self.stderr())

    def windows(self, name):
        """Viewable windows whose name matches, from xwininfo, which also
        reads names stored as UTF-8 (SDL's box)."""
        tree = self.x("xwininfo", "-root", "-tree", check=False).decode(errors="replace")
        found = [m.group(1) for m in re.finditer(r'^\s*(0x[0-9a-f]+) "(.*)": ', tree, re.M)
                 if re.search(name, m.group(2))]
        return [w for w in found if b"IsViewable" in self.x("xwininfo", "-id", w, check=False)]

    def wait(self, what, check, timeout=15.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            got = check()
            if got:
                return got
            if self.process.poll() is not None:
                fail("the game ended (code %d) while waiting for %s: %r" % (self.process.returncode, what,
                                                                            self.stderr()))
            time.sleep(0.1)
        fail("timed out waiting for %s; standard error %r" % (what, self.stderr()))

    def screenshot(self, window="root"):
        return Picture(self.x("import", "-window", window, "-depth", "8", "ppm:-"))

    def click(self, x, y):
        self.x("xdotool", "mousemove", "--sync", x, y)
        self.x("xdotool", "click", 1)

    def dismiss_box(self, what, name, timeout=15.0):
        """The one box of this generation: its text drawn, then closed."""
        box = self.wait("the box of " + what, lambda: self.windows("^Generate$"), timeout)[0]
        time.sleep(0.3)
        if len(self.windows("^Generate$")) != 1:
            fail("%s: %d boxes" % (what, len(self.windows("^Generate$"))))
        if not first_line_of_ink(self.screenshot(box)):
            fail("%s: the box holds no text" % what)
        line = "Generate: The new puzzle could not be written to %s: " % name
        self.wait("its line on standard error", lambda: line in self.stderr())
        if not self.click_ok:
            self.x("xdotool", "windowfocus", "--sync", box, check=False)
            self.x("xdotool", "key", "Return")
            self.wait("the box to close", lambda: not self.windows("^Generate$"))
            return
        # Read, then clicked: Wine's box may take a first click for its
        # focus, so each click waits for the box to go, and none lands on
        # the game.
        geometry = self.x("xdotool", "getwindowgeometry", "--shell", box).decode()
        g = dict(pair.split("=") for pair in geometry.split())
        ok = int(g["X"]) + int(g["WIDTH"]) // 2, int(g["Y"]) + int(g["HEIGHT"]) - 22
        time.sleep(1)
        for _ in range(5):
            self.x("xdotool", "mousemove", *ok, "click", 1)
            deadline = time.time() + 2
            while self.windows("^Generate$") and time.time() < deadline:
                time.sleep(0.1)
            if not self.windows("^Generate$"):
                return
        fail("%s: five clicks on OK did not close the box" % what)

    def wait_board(self, what):
        deadline = time.time() + 15
        while True:
            shot = self.screenshot()
            wrong = judge_board(shot)
            if wrong is None:
                return shot
            if time.time() > deadline:
                shot_path = os.path.join(os.path.dirname(self.work), "wrong.ppm")
                with open(shot_path, "wb") as f:
                    f.write(self.x("import", "-window", "root", "-depth", "8", "ppm:-"))
                fail("%s: %s (screen in %s)" % (what, wrong, shot_path))
            time.sleep(0.2)


def reachable_for_user(env, top):
    """The sanitizer runs' preloaded library and suppressions lie in the
    build tree, which another user may not reach: copies of them in top."""
    def copy(path):
        kept = os.path.join(top, os.path.basename(path))
        shutil.copy2(path, kept)
        os.chmod(kept, 0o755)
        return kept
    if env.get("LD_PRELOAD"):
        env["LD_PRELOAD"] = " ".join(copy(p) for p in env["LD_PRELOAD"].split())
    if "suppressions=" in env.get("LSAN_OPTIONS", ""):
        env["LSAN_OPTIONS"] = ":".join(
            "suppressions=" + copy(o.split("=", 1)[1]) if o.startswith("suppressions=") else o
            for o in env["LSAN_OPTIONS"].split(":"))


def unprivileged_user():
    """Who runs the game, and whether the folder then needs no chmod: nobody
    for root, the caller for anyone else."""
    if os.geteuid() != 0:
        return None
    try:
        return pwd.getpwnam("nobody")
    except KeyError:
        skip("root, and no user nobody to run the game as")


def linux(binary, make_background):
    user = unprivileged_user()
    # Somewhere nobody can reach: the build tree may lie in a home of 0700.
    top = tempfile.mkdtemp(prefix="unwritable-")
    work = os.path.join(top, "folder")
    try:
        os.chmod(top, 0o755)
        os.makedirs(work)
        game_binary = os.path.join(top, "dudovado")
        shutil.copy2(binary, game_binary)
        os.chmod(game_binary, 0o755)
        fill_folder(work, make_background)
        os.chmod(work, 0o755 if user is not None else 0o555)
        server = Server()
        try:
            run(Game([game_binary], server, work, user), work)
            signalled(Game([game_binary], server, work, user))
        finally:
            server.stop()
    finally:
        if os.path.isdir(work):
            os.chmod(work, 0o755)
        shutil.rmtree(top, ignore_errors=True)


def windows(package):
    # Wine opens files in its server, so a fresh prefix's server starts in
    # the namespace, where the read-only mount is seen.
    if not os.environ.get("DUDOVADO_PRIVATE_MOUNTS"):
        unshare = ["unshare", "--mount", "--propagation", "private"] if os.geteuid() == 0 else \
            ["unshare", "--map-root-user", "--mount"]
        env = dict(os.environ, DUDOVADO_PRIVATE_MOUNTS="1")
        try:
            code = subprocess.run(unshare + [sys.executable] + sys.argv, env=env).returncode
        except OSError as e:
            skip("no mount namespace: %s" % e)
        sys.exit(code)
    top = tempfile.mkdtemp(prefix="unwritable-")
    os.environ.update(WINEPREFIX=os.path.join(top, "prefix"), WINEDEBUG="-all",
                      WINEDLLOVERRIDES="winemenubuilder.exe=d")
    mounted = None
    try:
        subprocess.run(["unzip", "-q", package, "-d", os.path.join(top, "zip")], check=True)
        work = os.path.join(top, "zip", os.listdir(os.path.join(top, "zip"))[0])
        fill_folder(work, None)
        for args in (["--bind", work, work], ["-o", "remount,bind,ro", work]):
            if subprocess.run(["mount"] + args).returncode != 0:
                skip("cannot make the folder a read-only mount")
            mounted = work
        try:
            open(os.path.join(work, "probe"), "wb").close()
            fail("the read-only folder took a new file")
        except OSError:
            pass
        server = Server()
        try:
            # Wine's desktop process starts with the prefix and keeps its display.
            subprocess.run(["wineboot", "--init"], env=dict(os.environ, DISPLAY=server.display),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            run(Game(["wine", os.path.join(work, "dudovado.exe")], server, work, click_ok=True), work,
                shipped=sorted(os.listdir(work)))
        finally:
            server.stop()
            subprocess.run(["wineserver", "-k"])
    finally:
        if mounted:
            subprocess.run(["umount", mounted])
        shutil.rmtree(top, ignore_errors=True)


def signalled(game):
    """The box at start comes before the game takes the screen: an ending
    signal to the game's job takes the box and the game away."""
    try:
        game.wait("the box at start", lambda: game.windows("^Generate$"), 60)
        os.killpg(game.process.pid, signal.SIGTERM)
        try:
            code = game.process.wait(timeout=3)
        except subprocess.TimeoutExpired:
            fail("SIGTERM while the box is up did not end the game")
        if code != -signal.SIGTERM:
            fail("SIGTERM while the box is up: exit code %d" % code)
        deadline = time.time() + 3
        while game.windows("^Generate$"):
            if time.time() > deadline:
                fail("the box outlived the game")
            time.sleep(0.1)
        print("ok: SIGTERM while the box at start is up ends the game, box and all")
    finally:
        if game.process.poll() is None:
            game.process.kill()
            game.process.wait()


def fill_folder(work, make_background):
    """The background (the ZIP brings its own) and the earlier files."""
    if make_background:
        subprocess.run([make_background, os.path.join(work, "backgr.tga")], check=True, stdout=subprocess.DEVNULL)
    for name, content in EARLIER.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(content)
    for name in os.listdir(work):
        os.chmod(os.path.join(work, name), 0o644)


def main():
    if sys.argv[1] == "linux":
        linux(*sys.argv[2:4])
    else:
        windows(sys.argv[2])


def run(game, work, shipped=None):
    if shipped is None:
        shipped = sorted(["backgr.tga"] + list(EARLIER))
    try:
        # Where a player's pointer rests: on the game, off where the box shows.
        game.x("xdotool", "mousemove", 780, 580)
        # Wine's first start in a prefix takes a while.
        game.dismiss_box("the start", "generated.zmb", timeout=60)
        game.wait("the game's window", lambda: game.windows("^%s$" % CAPTION))
        game.wait_board("at start")
        print("ok: at start, one box, then the puzzle with its clues and an empty grid")

        # Solve paints the answer of these clues.
        game.click(20, 20)
        time.sleep(0.3)
        game.click(*menu_button(4))
        game.wait("Solve to paint the grid", lambda: board_box(game.screenshot()) and
                  filled_cells(game.screenshot()) > 0)
        print("ok: Solve paints the grid")

        # Generate: a box, and a fresh puzzle with nothing painted.
        game.click(20, 20)
        time.sleep(0.3)
        game.click(*menu_button(5))
        game.dismiss_box("Generate", "generated.zmb")
        game.wait_board("after Generate")
        print("ok: Generate, one box, then the puzzle with its clues and an empty grid")

        # Colour: Options, Color, Generate.
        game.click(20, 20)
        time.sleep(0.3)
        game.click(*menu_button(3))
        time.sleep(0.3)
        game.click(*menu_button(5, -2))
        time.sleep(0.3)
        game.click(*menu_button(5))
        game.dismiss_box("Generate in colour", "generated.czmb")
        game.wait_board("after Generate in colour")
        print("ok: Generate in colour, one box, then the puzzle with its clues and an empty grid")

        # Escape, held until the game has ended, as a hand holds it. Wine
        # hands keys to the window it activated last, which after a box is
        # none: a click on the background, which does nothing, activates it.
        game.click(780, 580)
        game.x("xdotool", "keydown", "Escape")
        try:
            code = game.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            fail("Escape did not end the game: " + game.state())
        finally:
            game.x("xdotool", "keyup", "Escape", check=False, timeout=5)
        if code != 1:
            fail("exit code %d, not 1" % code)
        for name, content in EARLIER.items():
            with open(os.path.join(work, name), "rb") as f:
                if f.read() != content:
                    fail("%s was changed" % name)
        if sorted(os.listdir(work)) != shipped:
            fail("the folder holds %s" % sorted(os.listdir(work)))
        boxes = [line for line in game.stderr().splitlines() if line.startswith("Generate: ")]
        if len(boxes) != 3 or len(game.stderr().splitlines()) != 6:
            fail("standard error: %r" % game.stderr())
        print("ok: the earlier files are as they were; standard error holds the three boxes")
    finally:
        if game.process.poll() is None:
            game.process.kill()
            game.process.wait()


if __name__ == "__main__":
    main()
