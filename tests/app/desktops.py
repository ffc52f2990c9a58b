#!/usr/bin/env python3
"""The real game on the desktops players run, each on private servers, read
back from screenshots of the screen the player looks at.

  weston-xwayland, mutter-xwayland, kwin-xwayland
        the compositor nested in a 1920 x 1080 Xvfb, the game started with
        both DISPLAY and WAYLAND_DISPLAY set, as a session starts it, on
        SDL's X11 driver (so through XWayland)
  weston-wayland, mutter-wayland, kwin-wayland
        the same compositor, the game with no X display at all (natively
        on Wayland)
  mutter-session
        both displays named and no driver asked for: whichever the game
        chooses
      Each: the picture is the centred 4:3 rectangle with black bars; the
      first click after start, on a shown grid cell, paints exactly that
      cell; the Menu corner opens the menu; holding Escape ends the game
      with exit code 1; XWayland's mode is afterwards what it was before.
  late-wm
        a 1920 x 1080 Xvfb with no window manager until openbox starts
        about a second after the game's window is up: afterwards the
        picture still fills the screen undecorated, and holding Escape ends
        the game with exit code 1 without a click first.
  sharp@WIDTHxHEIGHT
        over the empty grid of a new puzzle, the share of pixels that are
        none of the grid's three flat colours (cell, grid line, centre line)
        is no higher on a screen of that size than on an 800 x 600 one.
  scaled@COMPOSITOR-SCALE (weston-2, kwin-2, kwin-1.5)
        a desktop that scales windows: started as a session starts it (both
        displays named, no driver asked for), the game's picture is 4:3 on
        the physical pixels and that share is no higher than when the game
        runs natively on the same compositor.
  monitors@LAYOUT-WM-WHICH (randr, randr-unnamed or xinerama; none or
  openbox; first or second)
        Xorg's dummy driver with a 1920 x 1080 monitor and a 1280 x 1024 one
        to its right. On RandR outputs the primary is the monitor named and
        the pointer rests on the other one; on RandR outputs with no
        primary, and under Xinerama, which names none, the pointer rests on
        the monitor named. The picture is 4:3
        on exactly that monitor (after the game's mode switch, where it
        takes one), the window covers nothing of the other, whose mode
        stays; a click on a cell paints it; Escape ends the game and every
        monitor has its mode back.
  weston-outputs@WAY (session or wayland)
        weston with a 1920 x 1080 output and a 1280 x 1024 one, the pointer
        on the second, where weston shows new full-screen windows: the game
        fills the first output, 4:3, and nothing of the second; a click on a
        cell paints it. Wayland tells no client where the pointer is and
        names no primary output, so natively the game takes the first
        output the compositor lists.
  home-page@OPENER (missing, failing or working)
        the Home Page button on an 800 x 600 Xvfb where no xdg-open is
        found, where it finds no browser (exit code 3, as xdg-open's own),
        or where it opens the address: the first two show a box captioned
        "Home Page" and say on standard error that no browser could open
        the address; the third hands xdg-open the address and shows nothing.
  resize@WM-CHANGE (none or openbox; grow or shrink)
        Xorg's dummy driver, one monitor changed under the running game from
        1920 x 1080 to 3840 x 2160 or back: the picture is 4:3 at the new
        size at once, no less sharp than a game started at that size, and a
        click after the change paints the cell shown.
  held@WM-CHANGE (none or openbox; resolution, unplug, unplug-other or
  focus)
        Xorg's dummy driver, monitors that offer 800 x 600, the game in that
        mode on the first: another resolution chosen for it, it unplugged
        beside a second one, the second one unplugged, or (focus) another
        program brought to the front and the game brought back (under
        openbox also minimised and restored). A change of the desktop's
        stands for the rest of the run and the game fills the monitor as
        it is now (or the one left), 4:3, with a click landing on the cell
        shown and no X error said; while the game is not in front its
        monitor is in the desktop's own mode, and back in front it is in
        the game's again. At the end the game gives back what it set and
        nothing else.

Usage: desktops.py CASE DUDOVADO MAKE_BACKGROUND
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "display"))
import desktop  # noqa: E402
from e2e import FILLED, UNDECIDED, presentation, read_clue_counts  # noqa: E402
from endings import Picture  # noqa: E402

CAPTION = "The Zemb - Dudovado Dozuruv"
BAR = (0, 0, 0)
GRID_LINE = (0, 0, 255)
CENTRE_LINE = (255, 0, 255)
# The exit code that tells ctest a case could not run here.
SKIPPED = 77
# How far a pixel may be from a flat colour and still count as that
# colour: far below the blend of two neighbours of the grid that a
# filtered stretch makes.
NEAR = 24


class Failures:
    """Checks that do not depend on each other all run, so that one run
    says everything that is wrong."""

    def __init__(self):
        self.found = []

    def check(self, condition, text):
        if not condition:
            self.found.append(text)
            print("FAIL:", text, flush=True)
        return condition

    def finish(self):
        if self.found:
            print("%d check(s) failed" % len(self.found))
            sys.exit(1)
        print("ok")


class Screen:
    """What the player sees and touches: an X server's root window. A
    compositor draws its pointer into the picture, so after each click the
    pointer rests on plain background that no check reads."""

    def __init__(self, server):
        self.server = server
        self.width, self.height = server.size
        # Background near the bottom right corner of the picture, off the
        # lines and columns that paper_extent samples, which the pointer's
        # image (right of and below its hot spot) would cover.
        self.rest = presentation(self.width, self.height)[1](700, 560)

    def shot(self):
        return Picture(self.server.run("import", "-window", "root", "-depth", "8", "ppm:-"))

    def xdotool(self, *args):
        self.server.run("xdotool", *args)

    def click(self, x, y, button=1):
        # A hand moves, then presses.
        self.xdotool("mousemove", x, y)
        time.sleep(0.1)
        self.xdotool("click", button)
        self.move_away()

    def move_away(self):
        time.sleep(0.1)
        self.xdotool("mousemove", *self.rest)

    def hold_key(self, key, process, seconds=0.3):
        """Presses the key and releases it once the process has ended, or
        after a press of the given length."""
        self.xdotool("keydown", key)
        try:
            process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            pass
        self.xdotool("keyup", key)

    def wait_for(self, what, check, timeout=20.0):
        """The first screenshot that passes check, or None with the last one."""
        deadline = time.time() + timeout
        while True:
            shot = self.shot()
            if check(shot):
                return shot, True
            if time.time() > deadline:
                print("timed out after %g s waiting for %s" % (timeout, what), flush=True)
                return shot, False
            time.sleep(0.2)


class Region:
    """One monitor of a screen: what its part of the screenshot shows, and
    the player's hand in its coordinates."""

    def __init__(self, screen, rect):
        self.screen = screen
        self.x, self.y, self.width, self.height = rect
        self.rest = self.offset(presentation(self.width, self.height)[1](700, 560))

    def offset(self, point):
        return point[0] + self.x, point[1] + self.y

    def shot(self):
        return Crop(self.screen.shot(), (self.x, self.y, self.width, self.height))

    def xdotool(self, *args):
        self.screen.xdotool(*args)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", *self.offset((x, y)))
        time.sleep(0.1)
        self.xdotool("click", button)
        self.move_away()

    def move_away(self):
        time.sleep(0.1)
        self.xdotool("mousemove", *self.rest)

    def hold_key(self, key, process, seconds=0.3):
        self.screen.hold_key(key, process, seconds)

    wait_for = Screen.wait_for


class Crop:
    """A rectangle of a screenshot, read in its own coordinates."""

    def __init__(self, shot, rect):
        self.shot = shot
        self.x, self.y, self.width, self.height = rect

    def at(self, x, y):
        return self.shot.at(self.x + x, self.y + y)


class Game:
    """The real binary in a fresh folder with a background, standard error
    kept in a file."""

    def __init__(self, binary, make_background, env, name):
        self.work = os.path.abspath(name)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        subprocess.run([make_background, os.path.join(self.work, "backgr.tga")], check=True,
                       stdout=subprocess.DEVNULL)
        self.err_path = os.path.join(self.work, "stderr.txt")
        with open(self.err_path, "wb") as err:
            self.process = subprocess.Popen([binary], cwd=self.work, env=env, stderr=err)

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode(errors="replace")

    def layout(self, timeout=20.0):
        """The board's place in the scene for the generated puzzle."""
        generated = os.path.join(self.work, "generated.zmb")
        deadline = time.time() + timeout
        while not os.path.exists(generated) or os.path.getsize(generated) == 0:
            if self.process.poll() is not None:
                raise desktop.DesktopError("the game ended (code %d) before it generated a puzzle: %r"
                                           % (self.process.returncode, self.stderr()))
            if time.time() > deadline:
                raise desktop.DesktopError("no generated.zmb after %g s" % timeout)
            time.sleep(0.1)
        # The file is written and read back at once; a moment more and it
        # is whole.
        time.sleep(0.2)
        return Layout(*read_clue_counts(generated))

    def ended(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class Layout:
    """Scene positions of the board (puzzle plane at depth -30, 24 window
    pixels to the unit, window 800 x 600) and the screen pixels where the
    4:3 picture shows them."""

    def __init__(self, height, width, row_clue_cells, col_clue_cells):
        self.height, self.width = height, width
        board_top = ((height + col_clue_cells) + 0.15) * 0.5
        self.grid_top = board_top - col_clue_cells - 0.15
        board_left = ((width + row_clue_cells) + 0.15) * -0.5
        self.grid_left = row_clue_cells + board_left + 0.15

    def on(self, screen_width, screen_height):
        self.rect, self.to_screen = presentation(screen_width, screen_height)
        return self

    def scene_pixel(self, sx, sy):
        return self.to_screen(int(round(400 + 24 * sx)), int(round(300 - 24 * sy)))

    def cell_pixel(self, r, c):
        return self.scene_pixel(self.grid_left + c + 0.5, self.grid_top - r - 0.5)

    def cells(self):
        return [(r, c) for r in range(self.height) for c in range(self.width)]

    def cell_colours(self, shot):
        return {rc: shot.at(*self.cell_pixel(*rc)) for rc in self.cells()}

    def empty_board(self, shot):
        """Every cell undecided, and half a cell beyond the grid's right and
        bottom edges the background: the grid where the picture puts it,
        not merely some cell under each point."""
        beyond = (self.scene_pixel(self.grid_left + self.width + 0.5, self.grid_top - 0.5),
                  self.scene_pixel(self.grid_left + 0.5, self.grid_top - self.height - 0.5))
        return (all(colour == UNDECIDED for colour in self.cell_colours(shot).values())
                and all(shot.at(*p) != UNDECIDED for p in beyond))


def light(colour):
    return min(colour) > 200


def paper_extent(shot):
    """The outermost light pixels along lines across the screen: the
    picture's rectangle as left, top, right, bottom (inclusive)."""
    w, h = shot.width, shot.height
    rows = [h * k // 8 for k in range(1, 8)] + [0, h - 1]
    cols = [w * k // 8 for k in range(1, 8)] + [0, w - 1]
    lefts, rights, tops, bottoms = [], [], [], []
    for y in rows:
        xs = [x for x in range(w) if light(shot.at(x, y))]
        if xs:
            lefts.append(xs[0])
            rights.append(xs[-1])
    for x in cols:
        ys = [y for y in range(h) if light(shot.at(x, y))]
        if ys:
            tops.append(ys[0])
            bottoms.append(ys[-1])
    if not lefts or not tops:
        return None
    return min(lefts), min(tops), max(rights), max(bottoms)


def check_picture(failures, shot, layout, what):
    """The picture fills the centred 4:3 rectangle and the bars around it are
    plain black."""
    left, top, width, height = layout.rect
    expected = (left, top, left + width - 1, top + height - 1)
    extent = paper_extent(shot)
    if not failures.check(extent is not None, "%s: no picture on the screen" % what):
        return
    print("picture x %d..%d, y %d..%d (4:3 would be x %d..%d, y %d..%d)" % (
        extent[0], extent[2], extent[1], extent[3], expected[0], expected[2], expected[1], expected[3]))
    failures.check(extent == expected, "%s: the picture spans x %d..%d, y %d..%d, not the centred 4:3 rectangle "
                   "x %d..%d, y %d..%d" % ((what,) + extent[0::2] + extent[1::2] + expected[0::2] + expected[1::2]))
    bars = [(x, y) for y in range(0, shot.height, 8) for x in range(0, shot.width, 8)
            if not (left - 1 <= x <= left + width and top - 1 <= y <= top + height)]
    lit = [p for p in bars if shot.at(*p) != BAR]
    failures.check(not lit, "%s: %d of %d sampled bar pixels are not black, e.g. %s is %s"
                   % ((what, len(lit), len(bars)) + ((lit[0], shot.at(*lit[0])) if lit else (None, None))))


def check_first_click(failures, screen, layout, before):
    """The first click of the run, on a cell the picture shows, paints that
    cell and nothing else; a second click tells a lost click from one that
    lands elsewhere."""
    target = (2, 3)
    x, y = layout.cell_pixel(*target)

    def changed(shot):
        now = layout.cell_colours(shot)
        return [rc for rc in layout.cells() if now[rc] != before[rc]]

    def painted(shot):
        return shot.at(x, y) == FILLED

    # Only the painted colour ends the wait: for a frame or two after the
    # click the compositor may still show its pointer over the cell.
    screen.click(x, y)
    shot, ok = screen.wait_for("the clicked cell to be painted", painted, timeout=10)
    if not ok and not changed(shot):
        screen.click(x, y)
        shot, ok = screen.wait_for("the cell after a second click", painted, timeout=10)
        if ok and changed(shot) == [target]:
            failures.check(False, "the first click after start was lost (a second one painted the cell)")
            return True
    cells = changed(shot)
    if not failures.check(cells, "a click on shown cell %s (screen %d,%d) painted nothing" % (target, x, y)):
        return False
    if len(cells) > 3:
        failures.check(False, "after a click on shown cell %s, %d cells look different: the picture itself changed"
                       % (target, len(cells)))
        return True
    failures.check(cells == [target] and shot.at(x, y) == FILLED,
                   "a click on shown cell %s painted %s (colour there %s)" % (target, cells, shot.at(x, y)))
    return True


# The menu draws its Exit label in black at window pixels 41..183, 301..335,
# where the puzzle view shows only background.
def exit_label_ink(shot, layout):
    return any(max(shot.at(*layout.to_screen(x, y))) < 60 for x in range(41, 184, 2) for y in range(301, 336, 2))


def check_menu(failures, screen, layout, painted, what):
    """The Menu corner opens the menu, and the picture has kept its place
    since the first frames."""
    before = screen.shot()
    if not failures.check(not exit_label_ink(before, layout),
                          "%s: the puzzle view shows ink where the menu's Exit label goes, so the menu cannot be "
                          "told from it" % what):
        return
    screen.click(*layout.to_screen(20, 20))

    def menu(shot):
        return exit_label_ink(shot, layout) and not (painted and shot.at(*layout.cell_pixel(2, 3)) == FILLED)
    shot, ok = screen.wait_for("the menu", menu, timeout=10)
    if failures.check(ok, "a click on the Menu corner (window 20,20) did not open the menu"):
        check_picture(failures, shot, layout, what + ", in the menu")


def check_escape(failures, screen, game):
    # The player holds Escape as a hand does, over a few frames.
    screen.hold_key("Escape", game.process)
    code = game.ended(10)
    if code is None:
        failures.check(False, "holding Escape did not end the game")
        return
    failures.check(code == 1, "exit code %d after Escape, not 1" % code)


def xrandr_mode(compositor):
    """The screen size and current mode that XWayland reports to clients."""
    out = subprocess.run(["xrandr", "--current"], env=compositor.xwayland_env(), capture_output=True,
                         text=True, timeout=20).stdout
    screen = re.search(r"current (\d+ x \d+)", out)
    current = re.search(r"^\s+(\S+)\s+[^\n]*\*", out, re.M)
    return (screen and screen.group(1), current and current.group(1))


def play(failures, screen, game, what):
    """The checks that every desktop shares, from the first picture to the
    end of the game."""
    layout = game.layout().on(screen.width, screen.height)
    shot, board = screen.wait_for("the empty board where the 4:3 picture shows it", layout.empty_board)
    check_picture(failures, shot, layout, what)
    painted = False
    if failures.check(board, "%s: no empty board where the 4:3 picture shows the grid" % what):
        painted = check_first_click(failures, screen, layout, layout.cell_colours(shot))
    check_menu(failures, screen, layout, painted, what)
    check_escape(failures, screen, game)


def check_compositor(name, way, binary, make_background):
    failures = Failures()
    compositor = desktop.COMPOSITORS[name]().start()
    game = None
    try:
        if way == "wayland":
            env = compositor.wayland_env()
        else:
            env = compositor.xwayland_env()
            if way == "xwayland":
                env["SDL_VIDEODRIVER"] = "x11"
        mode = xrandr_mode(compositor)
        print("%s on %s, XWayland %s, mode %s" % (name, compositor.outer.display, compositor.x_display, mode))
        screen = Screen(compositor.outer)
        screen.move_away()
        game = Game(binary, make_background, env, "game")
        if way == "session":
            # The puzzle is generated once the window is shown.
            game.layout()
            found = subprocess.run(["xdotool", "search", "--name", CAPTION], env=compositor.xwayland_env(),
                                   capture_output=True).stdout.split()
            print("the game chose %s" % ("X11, through XWayland" if found else "Wayland"))
        label = {"xwayland": "through XWayland", "wayland": "natively", "session": "in a session"}[way]
        play(failures, screen, game, "%s %s" % (name, label))
        after = xrandr_mode(compositor)
        failures.check(after == mode, "XWayland's mode was %s before the game, %s after" % (mode, after))
    finally:
        if game:
            game.kill()
        compositor.stop()
    failures.finish()


def game_window(server):
    out = server.run("xdotool", "search", "--onlyvisible", "--name", CAPTION, check=False).decode().split()
    return out[0] if out else None


def window_frame(server, window):
    """The window's parent below the root (a window manager's frame), and
    its absolute geometry."""
    info = server.run("xwininfo", "-id", window, check=False).decode()
    geometry = tuple(int(re.search(pattern, info).group(1)) for pattern in (
        r"Absolute upper-left X:\s+(-?\d+)", r"Absolute upper-left Y:\s+(-?\d+)", r"Width:\s+(\d+)",
        r"Height:\s+(\d+)"))
    tree = server.run("xwininfo", "-id", window, "-tree", check=False).decode()
    parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
    root = re.search(r"Root window id: (0x[0-9a-f]+)", tree)
    reparented = parent and root and parent.group(1) != root.group(1)
    return reparented, geometry


def check_late_wm(binary, make_background):
    failures = Failures()
    server = desktop.Xvfb("1920x1080")
    session = desktop.Session()
    game = None
    wm = None
    try:
        screen = Screen(server)
        game = Game(binary, make_background, server.env(session.env()), "game")
        layout = game.layout().on(screen.width, screen.height)
        window = desktop.wait_until("the game's window", lambda: game_window(server), 20, game.process)
        _, board = screen.wait_for("the first board", layout.empty_board)
        failures.check(board, "no board before the window manager started")
        # A session still starting, or a window manager started again
        # after a crash: it comes while the game runs.
        time.sleep(1)
        wm = desktop.Openbox(server)
        desktop.wait_until("openbox to take the game's window", lambda: window_frame(server, window)[0], 15)

        def settled(shot):
            left, top, width, height = layout.rect
            return paper_extent(shot) == (left, top, left + width - 1, top + height - 1) and layout.empty_board(shot)
        shot, _ = screen.wait_for("the picture to fill the screen again", settled, timeout=10)
        check_picture(failures, shot, layout, "under a late openbox")
        failures.check(layout.empty_board(shot), "under a late openbox: the board is not where the picture shows it")
        _, geometry = window_frame(server, window)
        failures.check(geometry == (0, 0, screen.width, screen.height),
                       "under a late openbox the game's window is %dx%d at %d,%d" % (
                           geometry[2], geometry[3], geometry[0], geometry[1]))
        check_escape(failures, screen, game)
    finally:
        if game:
            game.kill()
        if wm:
            wm.stop()
        session.stop()
        server.stop()
    failures.finish()


def off_grid_share(shot, layout):
    """The share of pixels over the inside of the empty grid (a tenth of a
    cell in from its border) that are near none of its flat colours."""
    left, top, picture_width, picture_height = layout.rect
    scale_x, scale_y = picture_width / 800, picture_height / 600

    def screen_x(sx):
        return left + (400 + 24 * sx) * scale_x

    def screen_y(sy):
        return top + (300 - 24 * sy) * scale_y
    x0, x1 = int(screen_x(layout.grid_left + 0.1)), int(screen_x(layout.grid_left + layout.width - 0.1))
    y0, y1 = int(screen_y(layout.grid_top - 0.1)), int(screen_y(layout.grid_top - layout.height + 0.1))
    flat = (UNDECIDED, GRID_LINE, CENTRE_LINE)
    total = off = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            c = shot.at(x, y)
            total += 1
            if all(max(abs(a - b) for a, b in zip(c, f)) > NEAR for f in flat):
                off += 1
    return off / total, total


def near(colour, flat):
    return max(abs(a - b) for a, b in zip(colour, flat)) <= NEAR


def line_widths(shot, layout):
    """The widths of the empty grid's lines in screen pixels, along a row
    through the middle of its first row of cells and a column through the
    middle of its first column: a picture drawn at the screen's pixels has
    lines of one width, a stretched one thicker or uneven lines."""
    def runs(pixels):
        widths, run = [], 0
        for c in pixels:
            if near(c, GRID_LINE) or near(c, CENTRE_LINE):
                run += 1
            elif run:
                widths.append(run)
                run = 0
        return widths + ([run] if run else [])
    x0, y = layout.scene_pixel(layout.grid_left - 0.5, layout.grid_top - 0.5)
    x1, _ = layout.scene_pixel(layout.grid_left + layout.width + 0.5, layout.grid_top - 0.5)
    x, y0 = layout.scene_pixel(layout.grid_left + 0.5, layout.grid_top + 0.5)
    _, y1 = layout.scene_pixel(layout.grid_left + 0.5, layout.grid_top - layout.height - 0.5)
    return (runs([shot.at(i, y) for i in range(x0, x1)]), runs([shot.at(x, j) for j in range(y0, y1)]))


def label_pixels(shot, layout):
    """The screen pixels of the Menu corner's label (window pixels 0..83,
    0..40), the same in every puzzle: drawn at the screen's pixels they are
    the same whatever way the game reached the screen."""
    left, top, width, height = layout.rect
    x1, y1 = left + 84 * width // 800, top + 41 * height // 600
    return [shot.at(x, y) for y in range(top, y1) for x in range(left, x1)]


def measure_sharpness(binary, make_background, size):
    server = desktop.Xvfb(size)
    session = desktop.Session()
    game = None
    try:
        screen = Screen(server)
        game = Game(binary, make_background, server.env(session.env()), "game-" + size)
        layout = game.layout().on(screen.width, screen.height)
        shot, board = screen.wait_for("the empty board", layout.empty_board)
        if not board:
            raise desktop.DesktopError("no empty board on %s" % size)
        share, total = off_grid_share(shot, layout)
        print("%s: %.2f %% of %d grid pixels are none of the grid's colours" % (size, 100 * share, total))
        game.process.terminate()
        game.ended(10)
        return share
    finally:
        if game:
            game.kill()
        session.stop()
        server.stop()


def check_sharp(size, binary, make_background):
    failures = Failures()
    small = measure_sharpness(binary, make_background, "800x600")
    large = measure_sharpness(binary, make_background, size)
    failures.check(large <= small, "at %s %.2f %% of the grid's pixels are none of its colours, at 800x600 %.2f %%"
                   % (size, 100 * large, 100 * small))
    failures.finish()


def settled_picture(layout):
    """The picture in its 4:3 rectangle with the empty board where it shows
    the grid."""
    left, top, width, height = layout.rect

    def check(shot):
        return paper_extent(shot) == (left, top, left + width - 1, top + height - 1) and layout.empty_board(shot)
    return check


def game_geometry(server):
    window = game_window(server)
    return window and window_frame(server, window)[1]


def check_scaled(name, scale, binary, make_background):
    failures = Failures()
    compositor = desktop.COMPOSITORS[name](scale=scale).start()
    shares, widths, labels = {}, {}, {}
    try:
        screen = Screen(compositor.outer)
        for way in ("session", "wayland"):
            screen.move_away()
            env = compositor.xwayland_env() if way == "session" else compositor.wayland_env()
            game = Game(binary, make_background, env, "game-" + way)
            try:
                layout = game.layout().on(screen.width, screen.height)
                shot, ok = screen.wait_for("the empty board in the 4:3 picture", settled_picture(layout))
                what = "%s at scale %g, %s" % (name, scale, "in a session" if way == "session" else "natively")
                check_picture(failures, shot, layout, what)
                if failures.check(layout.empty_board(shot), "%s: no empty board where the picture shows it" % what):
                    shares[way], total = off_grid_share(shot, layout)
                    widths[way] = line_widths(shot, layout)
                    labels[way] = label_pixels(shot, layout)
                    print("%s: %.2f %% of %d grid pixels are none of the grid's colours; line widths across %s, "
                          "down %s" % ((what, 100 * shares[way], total) + widths[way]))
                game.process.terminate()
                game.ended(10)
            finally:
                game.kill()
    finally:
        compositor.stop()
    if len(shares) == 2:
        failures.check(shares["session"] <= shares["wayland"],
                       "%s at scale %g: in a session %.2f %% of the grid's pixels are blends, natively %.2f %%"
                       % (name, scale, 100 * shares["session"], 100 * shares["wayland"]))
        differing = sum(1 for a, b in zip(labels["session"], labels["wayland"]) if not near(a, b))
        print("%d of %d pixels of the Menu label differ between the two" % (differing, len(labels["wayland"])))
        failures.check(differing * 100 <= len(labels["wayland"]),
                       "%s at scale %g: %d of %d pixels of the Menu label differ in a session from natively"
                       % (name, scale, differing, len(labels["wayland"])))
        failures.check(widths["session"] == widths["wayland"],
                       "%s at scale %g: the grid's lines are %s pixels wide in a session, %s natively"
                       % (name, scale, widths["session"], widths["wayland"]))
    failures.finish()


def check_monitors(layout_name, wm_name, which, binary, make_background):
    failures = Failures()
    try:
        server = desktop.XorgDummy(["1920x1080", "1280x1024"], "xinerama" if layout_name == "xinerama" else "randr")
    except desktop.XorgDummy.Unavailable as why:
        print("skipped:", why)
        sys.exit(SKIPPED)
    session = desktop.Session()
    game = None
    wm = None
    try:
        chosen = ("first", "second").index(which)
        other = 1 - chosen
        before = server.monitors()
        screen = Screen(server)
        if layout_name == "randr":
            # The primary wins over the pointer.
            server.primary(chosen)
            pointer_on = other
        else:
            if layout_name == "randr-unnamed":
                server.primary(None)
            pointer_on = chosen
        server.run("xdotool", "mousemove", *Region(screen, before[pointer_on]).rest)
        if wm_name == "openbox":
            wm = desktop.Openbox(server)
        game = Game(binary, make_background, server.env(session.env()), "game")
        layout = game.layout()

        def on_monitor(_):
            # The monitor may take the game's mode; it is read as it is now.
            now = server.monitors()
            region = Region(screen, now[chosen])
            layout.on(region.width, region.height)
            return settled_picture(layout)(region.shot())
        shot, ok = screen.wait_for("the picture on the %s monitor" % which, on_monitor)
        now = server.monitors()
        region = Region(screen, now[chosen])
        layout.on(region.width, region.height)
        what = "%s, %s, on the %s monitor" % (layout_name, "no window manager" if wm_name == "none" else wm_name, which)
        print("monitors before %s, while the game runs %s" % (before, now))
        check_picture(failures, region.shot(), layout, what)
        failures.check(now[other] == before[other], "%s: the other monitor went from %s to %s"
                       % (what, before[other], now[other]))
        geometry = game_geometry(server)
        if failures.check(geometry, "%s: no window of the game found" % what):
            x, y, width, height = geometry
            failures.check((x, y, width, height) == now[chosen],
                           "%s: the game's window is %dx%d at %d,%d, not the monitor %s"
                           % (what, width, height, x, y, now[chosen]))
        whole = screen.shot()
        ox, oy, ow, oh = now[other]
        lit = [(x, y) for y in range(oy, oy + oh, 8) for x in range(ox, ox + ow, 8) if whole.at(x, y) != BAR]
        failures.check(not lit, "%s: the other monitor shows the game (%d sampled pixels lit, e.g. %s)"
                       % (what, len(lit), lit[:1]))
        if ok:
            check_first_click(failures, region, layout, layout.cell_colours(region.shot()))
        check_escape(failures, screen, game)
        after = desktop.wait_until("the monitors' modes back", lambda: server.monitors() == before and
                                   server.monitors(), 5) if game.process.poll() is not None else None
        failures.check(after == before, "monitors %s before the game, %s after" % (before, server.monitors()))
    except desktop.DesktopError as error:
        failures.check(False, str(error))
    finally:
        if game:
            game.kill()
        if wm:
            wm.stop()
        session.stop()
        server.stop()
    failures.finish()


def check_weston_outputs(way, binary, make_background):
    failures = Failures()
    compositor = desktop.Weston(outputs=["1920x1080", "1280x1024"]).start()
    game = None
    try:
        screen = Screen(compositor.outer)
        outputs = compositor.output_rects()
        other = outputs[1]
        region = Region(screen, outputs[0])
        # The compositor follows the outer pointer once it has crossed into
        # that output's window.
        Region(screen, other).move_away()
        env = compositor.xwayland_env() if way == "session" else compositor.wayland_env()
        game = Game(binary, make_background, env, "game")
        layout = game.layout().on(region.width, region.height)
        what = "weston %s, two outputs" % ("in a session" if way == "session" else "natively")
        shot, ok = region.wait_for("the picture on the first output", settled_picture(layout))
        check_picture(failures, shot, layout, what)
        whole = screen.shot()
        ox, oy, ow, oh = other
        # weston's panel runs along the top of each output: below it, an
        # output that is not the game's shows weston's dark background, with
        # at most the pointer's image (a few dozen light pixels) on it.
        samples = [(x, y) for y in range(oy + 40, oy + oh, 8) for x in range(ox, ox + ow, 8)]
        lit = [p for p in samples if light(whole.at(*p))]
        failures.check(len(lit) * 100 < len(samples), "%s: the other output shows the game (%d of %d sampled pixels "
                       "lit, e.g. %s)" % (what, len(lit), len(samples), lit[:1]))
        if ok:
            check_first_click(failures, region, layout, layout.cell_colours(shot))
        check_escape(failures, screen, game)
    finally:
        if game:
            game.kill()
        compositor.stop()
    failures.finish()


def check_resize(wm_name, change, binary, make_background):
    failures = Failures()
    start, end = {"grow": ("1920x1080", "3840x2160"), "shrink": ("3840x2160", "1920x1080")}[change]
    try:
        server = desktop.XorgDummy([start], "randr", with_game_mode=False)
    except desktop.XorgDummy.Unavailable as why:
        print("skipped:", why)
        sys.exit(SKIPPED)
    session = desktop.Session()
    game = None
    wm = None
    what = "%s, %s to %s" % ("no window manager" if wm_name == "none" else wm_name, start, end)
    try:
        if wm_name == "openbox":
            wm = desktop.Openbox(server)
        screen = Screen(server)
        screen.move_away()
        game = Game(binary, make_background, server.env(session.env()), "game")
        layout = game.layout().on(screen.width, screen.height)
        _, ok = screen.wait_for("the first picture at %s" % start, settled_picture(layout))
        failures.check(ok, "%s: no 4:3 picture with the empty board before the change" % what)
        server.set_mode(0, end)
        screen = Screen(server)
        layout.on(screen.width, screen.height)
        screen.move_away()
        shot, ok = screen.wait_for("the picture at %s" % end, settled_picture(layout), timeout=10)
        check_picture(failures, shot, layout, what)
        geometry = game_geometry(server)
        failures.check(geometry == (0, 0, screen.width, screen.height),
                       "%s: the game's window is %s after the change" % (what, geometry))
        if failures.check(ok, "%s: no empty board where the picture shows it after the change" % what):
            share, _ = off_grid_share(shot, layout)
            widths, label = line_widths(shot, layout), label_pixels(shot, layout)
            check_first_click(failures, screen, layout, layout.cell_colours(shot))
        check_escape(failures, screen, game)
        game = None
        if ok:
            # The same screen for a game that starts at that size.
            fresh = Game(binary, make_background, server.env(session.env()), "game-fresh")
            try:
                fresh_layout = fresh.layout().on(screen.width, screen.height)
                shot, fresh_ok = screen.wait_for("a new game's picture at %s" % end, settled_picture(fresh_layout))
                reference, _ = off_grid_share(shot, fresh_layout)
                fresh_widths, fresh_label = line_widths(shot, fresh_layout), label_pixels(shot, fresh_layout)
            finally:
                fresh.kill()
            print("%s: %.2f %% of the grid's pixels are blends after the change, %.2f %% in a game started at %s"
                  % (what, 100 * share, 100 * reference, end))
            failures.check(fresh_ok and share <= reference, "%s: %.2f %% of the grid's pixels are blends after the "
                           "change, %.2f %% when the game starts at that size" % (what, 100 * share, 100 * reference))
            failures.check(widths == fresh_widths, "%s: the grid's lines are %s pixels wide after the change, %s when "
                           "the game starts at that size" % (what, widths, fresh_widths))
            differing = sum(1 for a, b in zip(label, fresh_label) if not near(a, b))
            failures.check(differing * 100 <= len(label), "%s: %d of %d pixels of the Menu label differ after the "
                           "change from a game started at that size" % (what, differing, len(label)))
    except desktop.DesktopError as error:
        failures.check(False, str(error))
    finally:
        if game:
            game.kill()
        if wm:
            wm.stop()
        session.stop()
        server.stop()
    failures.finish()


def check_held(wm_name, change, binary, make_background):
    """The game holds its 800 x 600 mode on the first monitor, and the
    desktop changes the screen under it."""
    failures = Failures()
    two = change in ("unplug", "unplug-other")
    try:
        server = desktop.XorgDummy(["1920x1080", "1280x1024"] if two else ["1920x1080"])
    except desktop.XorgDummy.Unavailable as why:
        print("skipped:", why)
        sys.exit(SKIPPED)
    session = desktop.Session()
    game = None
    wm = None
    other = None
    what = "%s, %s" % ("no window manager" if wm_name == "none" else wm_name, change)
    try:
        before = server.monitors()
        screen = Screen(server)
        server.run("xdotool", "mousemove", *Region(screen, before[0]).rest)
        if wm_name == "openbox":
            wm = desktop.Openbox(server)
        game = Game(binary, make_background, server.env(session.env()), "game")
        layout = game.layout()
        held = (before[0][0], before[0][1], 800, 600)

        def picture_on(rect):
            """The settled picture on that monitor, while the monitors are
            as given."""
            def check(_):
                if rect not in server.monitors():
                    return False
                region = Region(screen, rect)
                layout.on(region.width, region.height)
                return settled_picture(layout)(region.shot())
            return check

        def bring_back(window):
            # The player clicks a window's entry in a task bar, or Alt+Tabs
            # to it; without a window manager a program takes the focus
            # itself.
            if wm_name == "openbox":
                server.run("xdotool", "windowactivate", "--sync", window, check=False)
            else:
                server.run("xdotool", "windowfocus", "--sync", window, check=False)

        def away(why):
            """While the game is not in front its monitor is in the desktop's
            own mode, and the game's picture fills it between bars."""
            try:
                desktop.wait_until("the desktop's own mode %s" % why, lambda: server.monitors() == before, 5)
            except desktop.DesktopError:
                failures.check(False, "%s: the monitors are %s %s, not the desktop's own %s"
                               % (what, server.monitors(), why, before))
                return
            region = Region(screen, before[0])
            layout.on(region.width, region.height)
            left, top, width, height = layout.rect
            shot, _ = region.wait_for("the picture at the desktop's mode %s" % why, lambda shot: paper_extent(shot) == (
                left, top, left + width - 1, top + height - 1), timeout=10)
            check_picture(failures, shot, layout, "%s, %s" % (what, why))

        def back(why):
            _, ok = screen.wait_for("the game's mode again %s" % why, picture_on(held), timeout=10)
            failures.check(ok, "%s: the monitors are %s %s, not the game's mode %s with its picture"
                           % (what, server.monitors(), why, held))

        _, ok = screen.wait_for("the game's mode with its picture", picture_on(held))
        if not failures.check(ok, "%s: the game did not take its mode %s (monitors %s)"
                              % (what, held, server.monitors())):
            raise desktop.DesktopError("no mode to change under the game")
        window = game_window(server)
        if change == "resolution":
            server.run("xrandr", "--output", "DUMMY0", "--mode", "1280x1024")
            expected = (0, 0, 1280, 1024)
        elif change == "unplug":
            server.run("xrandr", "--output", "DUMMY0", "--off")
            # xrandr moves the monitor left to the screen's top left corner.
            expected = desktop.wait_until("one monitor left", lambda: server.monitors()[0:1] == server.monitors()
                                          and server.monitors(), 5)[0]
        elif change == "unplug-other":
            server.run("xrandr", "--output", "DUMMY1", "--off")
            expected = held
        else:
            other = subprocess.Popen(["xmessage", "-geometry", "+300+200", "Another program"],
                                     env=server.env(session.env()), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            note = desktop.wait_until("the other program's window", lambda: server.run(
                "xdotool", "search", "--onlyvisible", "--class", "Xmessage", check=False).decode().split(), 10)[0]
            # A program that has just shown its window may not take the
            # focus at once.
            def focused_on(target):
                bring_back(target)
                return server.run("xdotool", "getwindowfocus", check=False).decode().split() == [target]
            desktop.wait_until("the other program to have the focus", lambda: focused_on(note), 10)
            away("with another program in front")
            bring_back(window)
            back("after the game was brought back")
            if wm_name == "openbox":
                server.run("xdotool", "windowminimize", "--sync", window, check=False)
                # Nothing of the game shows: only the mode counts.
                try:
                    desktop.wait_until("the desktop's own mode with the game minimised",
                                       lambda: server.monitors() == before, 5)
                except desktop.DesktopError:
                    failures.check(False, "%s: the monitors are %s with the game minimised, not the desktop's own %s"
                                   % (what, server.monitors(), before))
                bring_back(window)
                back("after the game was restored")
            expected = held
        # The desktop's change stands: the game sets nothing back.
        samples = []
        for _ in range(10):
            samples.append(server.monitors())
            time.sleep(0.2)
        settled = samples[-1]
        print("%s: monitors before %s, after the change %s" % (what, before, settled))
        failures.check(expected in settled and all(s == settled for s in samples),
                       "%s: the monitors went %s in the two seconds after the change" % (what, samples))
        region = Region(screen, expected)
        layout.on(region.width, region.height)
        shot, ok = region.wait_for("the picture on %s" % (expected,), settled_picture(layout), timeout=10)
        check_picture(failures, shot, layout, what)
        geometry = game_geometry(server)
        failures.check(geometry == expected, "%s: the game's window is %s, not the monitor %s"
                       % (what, geometry, expected))
        if ok:
            check_first_click(failures, region, layout, layout.cell_colours(shot))
        errors = [line for line in game.stderr().splitlines() if line.startswith("X error")]
        failures.check(not errors, "%s: the game said %s" % (what, errors))
        check_escape(failures, screen, game)
        # What the game set is given back, and only that.
        if change in ("resolution", "unplug"):
            given_back = settled
        elif change == "unplug-other":
            given_back = [before[0]]
        else:
            given_back = before
        try:
            desktop.wait_until("the monitors as %s" % given_back, lambda: server.monitors() == given_back, 5)
        except desktop.DesktopError:
            pass
        failures.check(server.monitors() == given_back, "%s: the monitors are %s after the game, not %s"
                       % (what, server.monitors(), given_back))
    except desktop.DesktopError as error:
        failures.check(False, str(error))
    finally:
        if other and other.poll() is None:
            other.kill()
            other.wait()
        if game:
            game.kill()
        if wm:
            wm.stop()
        session.stop()
        server.stop()
    failures.finish()


def check_home_page(opener, binary, make_background):
    failures = Failures()
    server = desktop.Xvfb("800x600")
    session = desktop.Session()
    game = None
    try:
        tools = os.path.join(session.root, "bin")
        os.mkdir(tools)
        opened = os.path.join(session.root, "opened")
        if opener != "missing":
            script = os.path.join(tools, "xdg-open")
            with open(script, "w") as f:
                f.write('#!/bin/sh\nexit 3\n' if opener == "failing" else '#!/bin/sh\nprintf %%s "$1" > "%s"\n' % opened)
            os.chmod(script, 0o755)
        env = server.env(session.env())
        env["PATH"] = tools
        screen = Screen(server)
        screen.move_away()
        game = Game(binary, make_background, env, "game")
        layout = game.layout().on(screen.width, screen.height)
        screen.wait_for("the first board", layout.empty_board)
        screen.click(20, 20)
        screen.wait_for("the menu", lambda shot: exit_label_ink(shot, layout), timeout=10)
        screen.click(100, 240)
        told = re.compile(r"Home Page: No browser could open https?://\S+\.")

        def box():
            # SDL's box names its window in UTF-8, which only xwininfo reads.
            tree = server.run("xwininfo", "-root", "-tree", check=False).decode(errors="replace")
            return [w for w in re.findall(r'^\s*(0x[0-9a-f]+) "Home Page": ', tree, re.M)
                    if b"IsViewable" in server.run("xwininfo", "-id", w, check=False)]
        if opener == "working":
            time.sleep(2)
            failures.check(not told.search(game.stderr()), "Home Page said no browser where xdg-open opened the "
                           "address: %r" % game.stderr())
            failures.check(not box(), "a box came up where xdg-open opened the address")
            address = desktop.read_file(opened)
            failures.check(re.fullmatch(r"https?://\S+", address), "xdg-open was handed %r, not the address" % address)
        else:
            deadline = time.time() + 10
            while not (told.search(game.stderr()) and box()) and time.time() < deadline:
                time.sleep(0.2)
            failures.check(told.search(game.stderr()), "with xdg-open %s, nothing on standard error says so: %r"
                           % (opener, game.stderr()))
            failures.check(box(), "with xdg-open %s, no box captioned Home Page came up" % opener)
    finally:
        if game:
            game.kill()
        session.stop()
        server.stop()
    failures.finish()


def main():
    desktop.stop_on_sigterm()
    case, binary, make_background = sys.argv[1:4]
    try:
        m = re.fullmatch(r"(weston|mutter|kwin)-(xwayland|wayland|session)", case)
        if m:
            check_compositor(m.group(1), m.group(2), binary, make_background)
        elif case == "late-wm":
            check_late_wm(binary, make_background)
        elif case.startswith("sharp@"):
            check_sharp(case[len("sharp@"):], binary, make_background)
        elif re.fullmatch(r"scaled@(weston|kwin)-[0-9.]+", case):
            name, scale = case[len("scaled@"):].split("-")
            check_scaled(name, float(scale) if "." in scale else int(scale), binary, make_background)
        elif re.fullmatch(r"monitors@(randr|randr-unnamed|xinerama)-(none|openbox)-(first|second)", case):
            check_monitors(*case[len("monitors@"):].rsplit("-", 2), binary, make_background)
        elif re.fullmatch(r"weston-outputs@(session|wayland)", case):
            check_weston_outputs(case[len("weston-outputs@"):], binary, make_background)
        elif re.fullmatch(r"home-page@(missing|failing|working)", case):
            check_home_page(case[len("home-page@"):], binary, make_background)
        elif re.fullmatch(r"resize@(none|openbox)-(grow|shrink)", case):
            check_resize(*case[len("resize@"):].split("-"), binary, make_background)
        elif re.fullmatch(r"held@(none|openbox)-(resolution|unplug|unplug-other|focus)", case):
            check_held(*case[len("held@"):].split("-", 1), binary, make_background)
        else:
            print(__doc__)
            sys.exit(2)
    except desktop.DesktopError as error:
        print("FAIL:", error)
        sys.exit(1)


if __name__ == "__main__":
    main()
