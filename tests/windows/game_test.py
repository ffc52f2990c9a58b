#!/usr/bin/env python3
"""The Windows game under Wine beside the Linux build's game, on the same
test display: the menu's About and Options pages are the same pixels; a click
paints the cell under it; Solve leaves the grid that the Linux
dudovado-solve leaves for the same file; Generate writes a new
generated.zmb in the format of the Linux writer; a bad backgr.tga is
reported in a Windows message box "Invalid Image" and the game goes on once
it is closed; Escape, and Alt+F4, end the game with exit code 1.

Usage: game_test.py DISPLAY_FILE LINUX_GAME WINDOWS_GAME LINUX_SOLVE MAKE_BACKGROUND
The Wine prefix is the environment's WINEPREFIX.
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from e2e import FILLED, CROSSED, UNDECIDED, fail, presentation, read_clue_counts, screenshot, wait_for  # noqa: E402


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], check=True, capture_output=True,
                          text=True).stdout


def windows_named(name):
    r = subprocess.run(["xdotool", "search", "--name", name], capture_output=True, text=True)
    return r.stdout.split()


def check_file_format(path):
    """The Linux writer's format: CR LF after every line and nowhere else,
    a 10 x 10 header, and 23 lines in all."""
    with open(path, "rb") as f:
        data = f.read()
    if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        fail("%s has line ends other than one CR LF: %r" % (path, data[:80]))
    lines = data.split(b"\r\n")
    if lines[:2] != [b"10", b"10"] or len(lines) != 24 or lines[-1] != b"" or lines[12] != b"":
        fail("%s is not a 10 x 10 puzzle file: %r" % (path, data[:80]))
    return data


class Game:
    """One run of a game in its own folder, the window pixels of the scene
    and the presentation on the screen."""

    def __init__(self, command, work, make_background, picture=None):
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        self.work = work
        background = os.path.join(work, "backgr.tga")
        if picture is None:
            subprocess.run([make_background, background], check=True)
        else:
            with open(background, "wb") as f:
                f.write(picture)
        self.process = subprocess.Popen(command, cwd=work)
        size = screenshot().size
        _, self.to_screen = presentation(*size)

    def generated(self, older=None, timeout=60):
        path = os.path.join(self.work, "generated.zmb")
        deadline = time.time() + timeout
        while True:
            if os.path.exists(path):
                time.sleep(0.3)
                with open(path, "rb") as f:
                    data = f.read()
                if data != older:
                    return path, data
            if self.process.poll() is not None:
                fail("the game ended with %d before writing generated.zmb" % self.process.returncode)
            if time.time() > deadline:
                fail("no new generated.zmb")
            time.sleep(0.1)

    def board(self, path):
        height, width, row_clue_cells, col_clue_cells = read_clue_counts(path)
        board_top = ((height + col_clue_cells) + 0.15) * 0.5
        grid_top = board_top - col_clue_cells - 0.15
        board_left = ((width + row_clue_cells) + 0.15) * -0.5
        grid_left = row_clue_cells + board_left + 0.15
        return [[self.scene(grid_left + c + 0.5, grid_top - r - 0.5, 24) for c in range(width)]
                for r in range(height)]

    def scene(self, sx, sy, pixels_per_unit):
        return self.to_screen(int(round(400 + pixels_per_unit * sx)), int(round(300 - pixels_per_unit * sy)))

    def click(self, point, button=1):
        xdotool("mousemove", *point)
        time.sleep(0.15)
        xdotool("click", button)

    # Menu buttons lie at depth -20, 36 window pixels to the unit, 4 wide
    # from x = -10 and 1 high below their y.
    def button(self, row, column_x=-10):
        return self.scene(column_x + 2, row - 0.5, 36)

    def open_menu(self):
        self.click(self.to_screen(20, 20))

    def rest_pointer(self):
        # Away from every button, so that no hover colours the picture.
        xdotool("mousemove", *self.to_screen(780, 580))
        time.sleep(0.5)

    def escape(self, key="Escape"):
        """Ends the game with the key held until it has ended, so that no
        frame can miss it however slowly Wine draws; Wine hands keys to the
        window with the focus."""
        window = windows_of(self.process.pid)
        if window:
            xdotool("windowfocus", "--sync", window)
        xdotool("keydown", key)
        try:
            code = self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            fail("%s did not end the game" % key)
        finally:
            xdotool("keyup", key)
        if code != 1:
            fail("exit code %d after %s, not 1" % (code, key))

    def stop(self):
        # What the screen showed when the test failed, before the game goes.
        if sys.exc_info()[0] is SystemExit:
            subprocess.run(["import", "-window", "root", os.path.join(self.work, "..", "failure.png")])
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def windows_of(pid):
    """The game's window; a game under Wine runs in a process of Wine's
    own, so the window is taken by its title."""
    found = windows_named("Dudovado Dozuruv$")
    return found[-1] if found else None


def wait_board(game, cells, what):
    flat = [p for row in cells for p in row]
    return wait_for(what, lambda s: all(s(*p) == UNDECIDED for p in flat), timeout=60)


def same_picture(a, b):
    width, height = a.size
    return sum(a(x, y) != b(x, y) for y in range(height) for x in range(width))


def menu_screens(game, cells):
    """Screenshots, the pointer at rest, of the menu as it opens (on the
    About page, where a run starts) and of the Options page; About brings
    the first picture back."""
    game.open_menu()
    flat = [p for row in cells for p in row]
    wait_for("the menu", lambda s: not all(s(*p) == UNDECIDED for p in flat))
    game.rest_pointer()
    about = wait_stable()
    game.click(game.button(3))
    game.rest_pointer()
    options = wait_stable(differs_from=about)
    game.click(game.button(1))
    game.rest_pointer()
    again = wait_stable(differs_from=options)
    if same_picture(again, about):
        fail("About does not bring back the menu's first picture")
    return about, options


def wait_stable(differs_from=None, timeout=15):
    """A screenshot once two in a row agree (and differ from the given one)."""
    deadline = time.time() + timeout
    last = screenshot()
    while time.time() < deadline:
        time.sleep(0.3)
        shot = screenshot()
        if same_picture(shot, last) == 0 and (differs_from is None or same_picture(shot, differs_from) > 0):
            return shot
        last = shot
    fail("the picture did not settle")


def linux_grid(solve, path):
    r = subprocess.run([solve, path], capture_output=True, text=True)
    if r.returncode not in (0, 1):
        fail("the Linux dudovado-solve gave %d on %s" % (r.returncode, path))
    return [line.split() for line in r.stdout.splitlines()[:10]]


def main():
    display_file, linux_game, windows_game, linux_solve, make_background = sys.argv[1:6]
    with open(display_file) as f:
        os.environ["DISPLAY"] = f.read().split()[0]
    here = os.getcwd()
    wine = ["wine", windows_game]

    # The Linux build's pictures.
    game = Game([linux_game], os.path.join(here, "linux"), make_background)
    try:
        path, _ = game.generated()
        cells = game.board(path)
        wait_board(game, cells, "the Linux board")
        linux_about, linux_options = menu_screens(game, cells)
        game.escape()
    finally:
        game.stop()

    game = Game(wine, os.path.join(here, "windows"), make_background)
    try:
        path, data = game.generated()
        check_file_format(path)
        cells = game.board(path)
        wait_board(game, cells, "the Windows board")
        painted = cells[2][3]
        game.click(painted)
        shot = wait_for("a painted cell", lambda s: s(*painted) == FILLED)
        if sum(shot(*p) == FILLED for row in cells for p in row) != 1:
            fail("the click painted more than its cell")
        # A second click clears it, so that Solve starts from the file's
        # empty grid as the Linux tool does.
        game.click(painted)
        wait_for("the cell cleared again", lambda s: s(*painted) == UNDECIDED)

        about, options = menu_screens(game, cells)
        for name, mine, theirs in (("About", about, linux_about), ("Options", options, linux_options)):
            differing = same_picture(mine, theirs)
            if differing:
                subprocess.run(["import", "-window", "root", os.path.join(here, "windows-%s.png" % name)])
                fail("the %s screen has %d pixels unlike the Linux build's" % (name, differing))
        print("the menu's About and Options pages: 0 pixels unlike the Linux build's")

        # Solve: the grid that the Linux tool's solve of the same file leaves.
        game.click(game.button(4))
        expected = linux_grid(linux_solve, path)
        want = {"o": (FILLED,), "+": CROSSED, ".": (UNDECIDED,)}

        def solved(s):
            return all(s(*cells[r][c]) in want[expected[r][c]] for r in range(10) for c in range(10))
        wait_for("the solved grid", solved)
        print("Solve: the grid of the Linux dudovado-solve")

        # Generate: a new file in the same format, and its empty board.
        game.open_menu()
        time.sleep(0.5)
        game.click(game.button(5))
        path, _ = game.generated(older=data)
        check_file_format(path)
        cells = game.board(path)
        wait_board(game, cells, "the new board")
        print("Generate: a new generated.zmb in the Linux format")
        game.escape()
    finally:
        game.stop()

    # A bad picture: the loader's box, a window of Wine's own, then the game.
    header = bytes([0, 0, 1] + [0] * 15)
    game = Game(wine, os.path.join(here, "bad-picture"), make_background, picture=header)
    try:
        deadline = time.time() + 30
        while not windows_named("^Invalid Image$"):
            if game.process.poll() is not None or time.time() > deadline:
                fail("no \"Invalid Image\" box")
            time.sleep(0.2)
        if os.path.exists(os.path.join(game.work, "generated.zmb")):
            fail("the game went on before the box was closed")
        subprocess.run(["import", "-window", "root", os.path.join(here, "invalid-image.png")])
        # Wine may name more than one window so, and one may not take the
        # focus yet: the box is whichever does.
        def focused(box):
            try:
                return subprocess.run(["xdotool", "windowfocus", "--sync", box], capture_output=True,
                                      timeout=5).returncode == 0
            except subprocess.TimeoutExpired:
                return False
        while not any(focused(box) for box in windows_named("^Invalid Image$")):
            if time.time() > deadline:
                fail("the \"Invalid Image\" box never took the focus")
            time.sleep(0.2)
        xdotool("key", "Return")
        path, _ = game.generated()
        cells = game.board(path)
        wait_board(game, cells, "the board after the box")
        print("Invalid Image: a Windows box, and the game went on after OK")
        # Windows' own close request ends it as Escape does.
        game.escape("alt+F4")
        print("Alt+F4: exit code 1")
    finally:
        game.stop()
    print("ok")


if __name__ == "__main__":
    main()
