#!/usr/bin/env python3
"""The real game under the test display: the first board where the layout
puts it for the generated file, a click paints, a right click crosses out,
the Menu corner opens the menu, Escape ends the game with exit code 1.
On a screen of another size than 800 x 600 the same happens where the
picture, stretched over the screen at 4:3 between black bars, shows it;
the background reaches the bars, and a drag that ends on a bar paints
nothing.

Usage: e2e.py DISPLAY_FILE DUDOVADO MAKE_BACKGROUND
"""
import os
import shutil
import subprocess
import sys
import time

UNDECIDED = (238, 238, 238)
FILLED = (51, 51, 51)
# 0.7 of 255 is 178.5: Mesa rounds the single-precision 0.7 down, others up.
CROSSED = ((179, 179, 179), (178, 178, 178))
BAR = (0, 0, 0)


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


def screenshot():
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                          check=True, capture_output=True).stdout
    # Binary PPM: "P6", width, height, maximum value, then the pixels.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width = int(fields[1])
    pixels = data[pos + 1:]

    def at(x, y):
        i = (y * width + x) * 3
        return tuple(pixels[i:i + 3])
    at.size = (width, int(fields[2]))
    return at


def presentation(screen_width, screen_height):
    """The picture's rectangle on the screen, and the screen pixel under the
    centre of a window pixel."""
    if screen_width * 600 >= screen_height * 800:
        height = screen_height
        width = (2 * screen_height * 800 + 600) // 1200
    else:
        width = screen_width
        height = (2 * screen_width * 600 + 800) // 1600
    left, top = (screen_width - width) // 2, (screen_height - height) // 2

    def to_screen(x, y):
        return (left + (2 * x + 1) * width // 1600, top + (2 * y + 1) * height // 1200)
    return (left, top, width, height), to_screen


def wait_for(what, check, timeout=15.0):
    deadline = time.time() + timeout
    while True:
        shot = screenshot()
        if check(shot):
            return shot
        if time.time() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.2)


def read_clue_counts(path):
    # Lines: height, width, one clue line per row, an empty line, one per column.
    with open(path, newline="") as f:
        lines = [line.rstrip("\r\n") for line in f]
    height, width = int(lines[0]), int(lines[1])
    rows = lines[2:2 + height]
    cols = lines[3 + height:3 + height + width]
    count = lambda line: len(line.split())
    return height, width, max(map(count, rows)), max(map(count, cols))


def main():
    display_file, game, make_background = sys.argv[1:4]
    with open(display_file) as f:
        os.environ["DISPLAY"] = f.read().split()[0]

    work = os.path.abspath("e2e-run")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # Without a background picture the loader would stop on a message box.
    subprocess.run([make_background, os.path.join(work, "backgr.tga")], check=True)
    game_process = subprocess.Popen([game], cwd=work)
    try:
        run(game_process, work)
    finally:
        if game_process.poll() is None:
            game_process.kill()
            game_process.wait()


def run(game_process, work):
    generated = os.path.join(work, "generated.zmb")
    deadline = time.time() + 15
    while not os.path.exists(generated):
        if game_process.poll() is not None or time.time() > deadline:
            fail("no generated.zmb")
        time.sleep(0.1)
    # Written under another name and renamed: whole once it exists.
    height, width, row_clue_cells, col_clue_cells = read_clue_counts(generated)
    if (height, width) != (10, 10):
        fail("generated puzzle is %dx%d" % (height, width))

    # The board's place in the scene, and the window pixel of a scene point
    # on the puzzle plane (depth -30: 24 pixels to the unit).
    board_top = ((height + col_clue_cells) + 0.15) * 0.5
    grid_top = board_top - col_clue_cells - 0.15
    board_left = ((width + row_clue_cells) + 0.15) * -0.5
    grid_left = row_clue_cells + board_left + 0.15

    screen_width, screen_height = screenshot().size
    (left, top, picture_width, picture_height), to_screen = presentation(screen_width, screen_height)
    print("screen %dx%d, picture %dx%d at %d,%d"
          % (screen_width, screen_height, picture_width, picture_height, left, top))

    def pixel_of(sx, sy):
        return to_screen(int(round(400 + 24 * sx)), int(round(300 - 24 * sy)))

    def cell_pixel(r, c):
        return pixel_of(grid_left + c + 0.5, grid_top - r - 0.5)

    cells = [cell_pixel(r, c) for r in range(height) for c in range(width)]
    shot = wait_for("the empty board", lambda s: all(s(x, y) == UNDECIDED for x, y in cells))
    # Half a cell beyond the grid's right and bottom edges lies the background.
    for x, y in (pixel_of(grid_left + width + 0.5, grid_top - 0.5),
                 pixel_of(grid_left + 0.5, grid_top - height - 0.5)):
        if shot(x, y) == UNDECIDED:
            fail("board reaches beyond the grid at %d,%d" % (x, y))
    print("board at grid_left %.3f grid_top %.3f (%d row and %d column clue cells)"
          % (grid_left, grid_top, row_clue_cells, col_clue_cells))

    # The background runs along every edge of the picture, up to the bars,
    # which hold nothing else.
    light = lambda c: min(c) > 200
    edge = [(x, y) for x in range(left, left + picture_width, 16) for y in (top, top + picture_height - 1)]
    edge += [(x, y) for y in range(top, top + picture_height, 16) for x in (left, left + picture_width - 1)]
    dark_edge = [p for p in edge if not light(shot(*p))]
    if dark_edge:
        fail("no background at the picture's edge at %s" % (dark_edge[:5],))
    bars = [(x, y) for y in range(0, screen_height, 8) for x in range(0, screen_width, 8)
            if not (left <= x < left + picture_width and top <= y < top + picture_height)]
    if any(shot(*p) != BAR for p in bars):
        fail("a bar is not plain black")

    def xdotool(*args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True)

    painted = cell_pixel(2, 3)
    xdotool("mousemove", "--sync", *painted)
    xdotool("click", 1)
    shot = wait_for("a painted cell", lambda s: s(*painted) == FILLED)
    if sum(shot(*p) == FILLED for p in cells) != 1:
        fail("the click painted more than its cell")

    crossed = cell_pixel(6, 7)
    xdotool("mousemove", "--sync", *crossed)
    xdotool("click", 3)
    shot = wait_for("a crossed-out cell", lambda s: s(*crossed) in CROSSED)
    if shot(*painted) != FILLED:
        fail("the right click changed the painted cell")

    # A drag from a cell to a bar ends as a release outside the window
    # does: nothing painted. The click after it shows when it has been
    # handled.
    if left > 0:
        start = cell_pixel(5, 5)
        xdotool("mousemove", "--sync", *start)
        xdotool("mousedown", 1)
        xdotool("mousemove", "--sync", start[0] + 2, start[1] + 2)
        xdotool("mousemove", "--sync", left // 2, start[1])
        xdotool("mouseup", 1)
        after = cell_pixel(8, 1)
        xdotool("mousemove", "--sync", *after)
        xdotool("click", 1)
        shot = wait_for("the click after the drag", lambda s: s(*after) == FILLED)
        if shot(*start) != UNDECIDED:
            fail("the drag that ended on a bar changed its first cell")
        painted_cells = sum(shot(*p) == FILLED for p in cells)
        if painted_cells != 2:
            fail("%d painted cells after the drag, not 2" % painted_cells)

    # The menu: the board is gone and the Exit label (41..183, 301..335) is
    # drawn in black.
    def menu_shown(s):
        if s(*painted) == FILLED or s(*crossed) in CROSSED:
            return False
        return any(max(s(*to_screen(x, y))) < 60 for x in range(41, 184, 2) for y in range(301, 336, 2))
    xdotool("mousemove", "--sync", *to_screen(20, 20))
    xdotool("click", 1)
    wait_for("the menu", menu_shown)

    # Held, as a hand holds it, until the game has ended: Escape is acted
    # on after a frame drawn while it is down.
    xdotool("keydown", "Escape")
    try:
        code = game_process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        fail("Escape did not end the game")
    finally:
        xdotool("keyup", "Escape")
    if code != 1:
        fail("exit code %d, not 1" % code)
    print("ok")


if __name__ == "__main__":
    main()
