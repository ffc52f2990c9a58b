#!/usr/bin/env python3
"""The real game left alone under a window manager, then played: it spends
no measurable CPU while its picture is current, and every click, drag,
the Menu corner, a menu command and Generate still show on screen at once;
a window mapped over the game and taken away again leaves its picture
whole.

Usage: idle.py DUDOVADO MAKE_BACKGROUND
"""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from endings import CAPTION, Game, Server, fail, frame_drawn, fresh_folder, menu_shown  # noqa: E402

FILLED = (51, 51, 51)
CROSSED = ((179, 179, 179), (178, 178, 178))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime, over all threads, in clock ticks.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def grid_centre(shot):
    """Where the grid's two centre lines cross, or None off the puzzle view."""
    def magenta(x, y):
        r, g, b = shot.at(x, y)
        return r > 200 and g < 100 and b > 200
    for y in range(shot.height):
        row = [x for x in range(0, shot.width) if magenta(x, y)]
        if len(row) > 100:
            column = [x for x in row if magenta(x, y - 10) and magenta(x, y + 10)]
            if column:
                return column[0], y
    return None


def wait_until(game, check, what, timeout=5.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        shot = game.screenshot()
        if check(shot):
            return shot
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def region(shot, x0, y0, x1, y1):
    return [shot.at(x, y) for y in range(y0, y1) for x in range(x0, x1)]


def main():
    binary, background_tool = sys.argv[1:3]

    def make_background(path):
        subprocess.run([background_tool, path], check=True, stdout=subprocess.DEVNULL)

    # Without backing store the server keeps nothing of a covered window:
    # what shows again is what the game draws again.
    server = Server(["-bs"])
    env = dict(os.environ, DISPLAY=server.display)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = None
    try:
        deadline = time.time() + 10
        while b"_NET_SUPPORTING_WM_CHECK(WINDOW)" not in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True).stdout:
            if time.time() > deadline:
                fail("openbox did not start")
            time.sleep(0.05)
        work = fresh_folder(os.getcwd(), "idle", make_background)
        game = Game(binary, server, work)
        game.wait_window(CAPTION)
        first = wait_until(game, lambda s: frame_drawn(s) and grid_centre(s), "the first board", 15)

        # Left alone, the game spends nothing.
        time.sleep(1)
        cpu = cpu_seconds(game.process.pid)
        start = time.time()
        time.sleep(4)
        idle = (cpu_seconds(game.process.pid) - cpu) / (time.time() - start)
        print("idle: %.4f s of CPU a second" % idle)
        if idle >= 0.05:
            fail("idle, the game spends %.3f s of CPU a second" % idle)

        cx, cy = grid_centre(first)
        game.x("xdotool", "mousemove", cx + 12, cy + 12, "click", 1)
        wait_until(game, lambda s: s.at(cx + 12, cy + 12) == FILLED, "a click to paint its cell")
        print("ok: a click shows")
        game.x("xdotool", "mousemove", cx - 48, cy + 12, "mousedown", 3,
               "mousemove", cx - 18, cy + 12, "mouseup", 3)
        wait_until(game, lambda s: s.at(cx - 48, cy + 12) in CROSSED and s.at(cx - 18, cy + 12) in CROSSED,
                   "a drag to cross out its cells")
        print("ok: a drag shows")

        # Covered and uncovered, the picture comes back whole.
        before = game.screenshot()
        cover = subprocess.Popen(["xmessage", "-geometry", "300x200+250+200", "covering the game"], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(game, lambda s: region(s, 250, 200, 550, 400) != region(before, 250, 200, 550, 400),
                       "the cover to show")
        finally:
            cover.kill()
            cover.wait()
        wait_until(game, lambda s: s.pixels == before.pixels, "the picture to come back whole")
        print("ok: the picture comes back after being covered")

        game.x("xdotool", "mousemove", 20, 20, "click", 1)
        menu = wait_until(game, menu_shown, "the menu")
        print("ok: the Menu corner shows")
        # Options shows its page with the two modes beside the buttons.
        game.x("xdotool", "mousemove", 112, 210, "click", 1)
        wait_until(game, lambda s: region(s, 329, 100, 471, 175) != region(menu, 329, 100, 471, 175),
                   "the Options page")
        print("ok: a menu command shows")
        # Color, then Generate: a new colour board in the puzzle view.
        game.x("xdotool", "mousemove", 400, 138, "click", 1)
        game.x("xdotool", "mousemove", 112, 138, "click", 1)
        wait_until(game, lambda s: grid_centre(s) and s.pixels != first.pixels and not menu_shown(s),
                   "Generate to show a new board")
        print("ok: Generate shows")

        game.x("xdotool", "keydown", "Escape")
        code = game.ended(5)
        game.x("xdotool", "keyup", "Escape")
        if code != 1:
            fail("Escape: exit code %s, not 1" % code)
        print("ok")
    finally:
        if game:
            game.kill()
        wm.terminate()
        wm.wait()
        server.stop()


if __name__ == "__main__":
    main()
