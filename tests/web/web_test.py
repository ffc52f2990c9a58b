#!/usr/bin/env python3
"""The browser build's site in headless Chromium, one case per run:

  layout      the canvas's backing store at the device's pixels and the
              picture 4:3 between black bars at two window sizes and at 2
              and 3 device pixels to the CSS pixel, following each resize;
              the frame drawn at the device's pixels and copied pixel for
              pixel, not stretched; without WebGL 2 the page says so
  play        a click and a tap each paint a cell (the tap once), a touch
              drag paints a run, the page does not scroll; the Menu corner
              opens the menu; Solve leaves the grid of the Linux
              dudovado-solve for the same file; Generate in colour gives a
              new puzzle whose file IndexedDB still holds after a reload;
              Home Page opens the address in a new tab; no frame is drawn,
              and no frame of the browser's asked for, while nothing
              changes
  pixels      the menu's About page and the Options page against the Linux
              game's at 800 x 600, glyph edges aside
  background  a bad backgr.tga: the loader's box in the page, closed by
              Return and by OK, and the game goes on
  ending      Escape held, and the Exit command, end the game, the page
              says so, and Play again starts a new one
  unwritable  the kept folder refuses new files: Generate, and Generate in
              colour, each show the game's box in the page naming the file
              and the reason, then the puzzle with its clues and an empty
              grid; IndexedDB keeps the files of before

Usage: web_test.py layout|background|ending|unwritable SITE
       web_test.py play SITE LINUX_SOLVE HOME_PAGE
       web_test.py pixels SITE DISPLAY_FILE LINUX_GAME MAKE_BACKGROUND
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from browser import Browser, Site, fail, wait_for  # noqa: E402
from e2e import CROSSED, FILLED, UNDECIDED, presentation, read_clue_counts  # noqa: E402
from endings import menu_shown  # noqa: E402
from unwritable import judge_board  # noqa: E402

BAR = (0, 0, 0)


def board_of(text, colour=False):
    """The rows of the grid's cell centres, in the game's 800 x 600 window
    pixels (the puzzle plane: 24 pixels to the unit), for a puzzle file;
    a colour file gives each clue as length and colour."""
    path = os.path.join(tempfile.mkdtemp(), "puzzle.zmb")
    with open(path, "wb") as f:
        f.write(text)
    height, width, row_clue_cells, col_clue_cells = read_clue_counts(path)
    if colour:
        row_clue_cells, col_clue_cells = row_clue_cells // 2, col_clue_cells // 2
    board_top = ((height + col_clue_cells) + 0.15) * 0.5
    grid_top = board_top - col_clue_cells - 0.15
    board_left = ((width + row_clue_cells) + 0.15) * -0.5
    grid_left = row_clue_cells + board_left + 0.15
    return [[(int(round(400 + 24 * (grid_left + c + 0.5))), int(round(300 - 24 * (grid_top - r - 0.5))))
             for c in range(width)] for r in range(height)]


def button(row, column_x=-10):
    """A menu button's centre in window pixels: buttons lie at depth -20,
    36 window pixels to the unit, 4 wide from column_x and 1 high below
    their row."""
    return int(round(400 + 36 * (column_x + 2))), int(round(300 - 36 * (row - 0.5)))


class Game:
    """The page in a browser, and where the game's window pixels lie on its
    viewport's device pixels."""

    def __init__(self, site, width=800, height=600, scale=1, flags=(), starts=True):
        self.browser = Browser(width, height, scale, flags)
        self.site = site
        self.browser.open(site.url)
        if starts:
            self.place()

    def place(self):
        """Once the game has sized the canvas to the viewport's device
        pixels."""
        b = self.browser

        def sized():
            css = b.js("return [innerWidth, innerHeight, devicePixelRatio];")
            want = [round(css[0] * css[2]), round(css[1] * css[2])]
            size = b.js("const c = document.getElementById('canvas'); return [c.width, c.height];")
            return size if size == want else None
        size = wait_for("the canvas at the viewport's device pixels", sized)
        self.rect, self.to_screen = presentation(*size)
        self.canvas = size

    def at(self, point):
        return self.to_screen(*point)

    def shot(self):
        return self.browser.shot()

    def click(self, point, button="left"):
        self.browser.click(self.at(point), button)

    def kept(self, name, differs_from=None):
        def found():
            data = self.browser.kept_files().get(name)
            return data if data and data != differs_from else None
        return wait_for("%s in IndexedDB" % name, found)

    def board(self, name="generated.zmb", differs_from=None):
        """The board of the kept file, once the picture shows it empty."""
        text = self.kept(name, differs_from)
        cells = board_of(text, name.endswith(".czmb"))
        flat = [self.at(p) for row in cells for p in row]
        wait_for("the empty board", lambda: (lambda s: all(s(*p) == UNDECIDED for p in flat))(self.shot()))
        return text, cells

    def state(self, cells):
        shot = self.shot()
        return shot, [[shot(*self.at(p)) for p in row] for row in cells]

    def rest(self):
        self.browser.move(self.at((780, 580)))

    def close(self):
        if sys.exc_info()[0] is SystemExit:
            try:
                self.shot().save("failure.png")
            except Exception:
                pass
        self.browser.close()


def count(grid, colour):
    return sum(c == colour for row in grid for c in row)


def check_layout(game, what):
    """The backing store at the device's pixels, and on the screen the
    picture's rectangle with the background along its edges and plain
    black bars around it."""
    game.place()
    want = game.canvas
    left, top, width, height = game.rect
    if abs(width * 3 - height * 4) > 4:
        fail("the picture is %d x %d at %s, not 4:3" % (width, height, what))
    light = lambda c: min(c) > 200

    def settled():
        shot = game.shot()
        if shot.size != tuple(want):
            return None
        edge = [(x, y) for x in range(left, left + width, 16) for y in (top, top + height - 1)]
        edge += [(x, y) for y in range(top, top + height, 16) for x in (left, left + width - 1)]
        return shot if all(light(shot(*p)) for p in edge) else None
    shot = wait_for("the picture's edges at %s" % what, settled)
    bars = [(x, y) for y in range(0, want[1], 7) for x in range(0, want[0], 7)
            if not (left <= x < left + width and top <= y < top + height)]
    if (left > 0 or top > 0) and not bars:
        fail("no bars at %s" % what)
    if any(shot(*p) != BAR for p in bars):
        fail("a bar is not plain black at %s" % what)
    print("%s: canvas %d x %d, picture %d x %d at %d, %d" % (what, want[0], want[1], width, height, left, top))
    return shot


# Counts the frames the page presents, each a copy of the game's frame to
# the canvas: drawn there as a texture (kept as the frame's size and the
# viewport it fills), or blitted where stretched (kept as the blit's
# rectangles); counts the frame calls asked of the browser.
COUNT_FRAMES = """
    window.framesPresented = 0;
    window.framesAsked = 0;
    const ask = window.requestAnimationFrame;
    window.requestAnimationFrame = function (callback) {
        window.framesAsked += 1;
        return ask.call(window, callback);
    };
    const sizes = new WeakMap();
    const texImage2D = WebGL2RenderingContext.prototype.texImage2D;
    WebGL2RenderingContext.prototype.texImage2D = function () {
        const texture = this.getParameter(this.TEXTURE_BINDING_2D);
        if (texture && arguments.length >= 9) sizes.set(texture, [arguments[3], arguments[4]]);
        return texImage2D.apply(this, arguments);
    };
    const drawArrays = WebGL2RenderingContext.prototype.drawArrays;
    WebGL2RenderingContext.prototype.drawArrays = function () {
        if (this.getParameter(this.DRAW_FRAMEBUFFER_BINDING) === null) {
            window.framesPresented += 1;
            const unit = this.getParameter(this.ACTIVE_TEXTURE);
            this.activeTexture(this.TEXTURE0);
            const size = sizes.get(this.getParameter(this.TEXTURE_BINDING_2D)) || [0, 0];
            this.activeTexture(unit);
            window.lastCopy = size.concat(Array.from(this.getParameter(this.VIEWPORT)));
        }
        return drawArrays.apply(this, arguments);
    };
    const blit = WebGL2RenderingContext.prototype.blitFramebuffer;
    WebGL2RenderingContext.prototype.blitFramebuffer = function () {
        window.framesPresented += 1;
        window.lastCopy = ["blit"].concat(Array.from(arguments).slice(0, 8));
        return blit.apply(this, arguments);
    };"""


def case_layout(site):
    # Two window sizes (wide: bars left and right; tall: above and below),
    # then the same window at 2 and 3 device pixels to the CSS pixel, each
    # a resize of the one page.
    game = Game(site, 1280, 720)
    try:
        check_layout(game, "1280 x 720")
        _, cells = game.board()
        game.browser.js(COUNT_FRAMES)
        for width, height, scale in ((600, 900, 1), (1000, 700, 2), (900, 760, 3)):
            game.browser.resize(width, height, scale)
            what = "%d x %d at %d device pixels a CSS pixel" % (width, height, scale)
            shot = check_layout(game, what)
            # The empty board where the picture puts it, drawn at the
            # device's pixels: the last frame, of the picture's size, was
            # copied pixel for pixel into its rectangle, not stretched from
            # fewer.
            wait_for("the board at " + what,
                     lambda: (lambda s: all(s(*game.at(p)) == UNDECIDED for row in cells for p in row))(game.shot()))
            left, top, width, height = game.rect
            bottom = game.canvas[1] - top - height
            copy = game.browser.js("return window.lastCopy;")
            if copy != [width, height, left, bottom, width, height]:
                fail("the frame went to the canvas as %r at %s, not pixel for pixel into the picture" % (copy, what))
        print("the frame drawn at the device's pixels at 2 and 3 device pixels a CSS pixel")
    finally:
        game.close()

    game = Game(site, flags=("--disable-webgl2",), starts=False)
    try:
        wait_for("the notice for a missing WebGL 2",
                 lambda: game.browser.js("return !document.getElementById('missing').hidden;"))
        if game.browser.js("return typeof Module != 'undefined' && Module.calledRun === true;"):
            fail("the game started without WebGL 2")
        print("without WebGL 2: %r" % game.browser.js("return document.getElementById('missing').innerText;"))
    finally:
        game.close()


def case_play(site, linux_solve, home_page):
    game = Game(site)
    b = game.browser
    try:
        text, cells = game.board()
        painted = cells[2][3]
        game.click(painted)
        wait_for("a painted cell", lambda: game.state(cells)[1][2][3] == FILLED)
        if count(game.state(cells)[1], FILLED) != 1:
            fail("the click painted more than its cell")
        print("a click paints its cell")

        right = cells[6][7]
        game.click(right, "right")
        wait_for("a crossed-out cell", lambda: game.state(cells)[1][6][7] in CROSSED)

        # A tap paints once: a second click after it would clear the cell
        # again.
        tapped = cells[4][5]
        b.touch([game.at(tapped)])
        wait_for("a tapped cell", lambda: game.state(cells)[1][4][5] == FILLED)
        time.sleep(0.7)
        grid = game.state(cells)[1]
        if grid[4][5] != FILLED or count(grid, FILLED) != 2:
            fail("the tap did not paint just its cell once")
        print("a tap paints its cell, once")

        # A drag of one finger along a row paints the run under it.
        b.touch([game.at(cells[8][c]) for c in range(1, 6)])
        wait_for("a dragged run", lambda: all(c == FILLED for c in game.state(cells)[1][8][1:6]))
        grid = game.state(cells)[1]
        if count(grid, FILLED) != 7:
            fail("the drag painted %d cells, not the run of 5" % (count(grid, FILLED) - 2))
        if b.js("return [scrollX, scrollY, visualViewport.scale];") != [0, 0, 1]:
            fail("the page scrolled or zoomed under the touches")
        print("a touch drag paints its run; the page neither scrolls nor zooms")

        # Nothing changes: no frame. The pointer moving over the board
        # changes nothing either.
        # Nor does the game ask for the browser's frames meanwhile.
        b.js(COUNT_FRAMES)
        time.sleep(0.5)
        before, asked = b.js("return [window.framesPresented, window.framesAsked];")
        time.sleep(1.5)
        if b.js("return window.framesAsked;") != asked:
            fail("the idle game asked for %d frames" % (b.js("return window.framesAsked;") - asked))
        game.rest()
        time.sleep(0.5)
        idle = b.js("return window.framesPresented;") - before
        if idle:
            fail("%d frames presented while nothing changed" % idle)
        game.click(cells[0][0])
        wait_for("a frame for a change", lambda: b.js("return window.framesPresented;") > before)
        game.click(cells[0][0])
        print("no frame and no frame call while nothing changes, a frame for a change")

        # The Menu corner opens the menu.
        game.click((20, 20))
        wait_for("the menu", lambda: count(game.state(cells)[1], UNDECIDED) < 50)
        print("the Menu corner opens the menu")

        # Generate: a new puzzle with an empty grid, and Solve on it leaves
        # the grid that the Linux tool leaves for the same file.
        game.click(button(5))
        text, cells = game.board(differs_from=text)
        print("Generate: a new puzzle, its generated.zmb in IndexedDB")
        game.click((20, 20))
        time.sleep(0.3)
        game.click(button(4))
        path = os.path.join(tempfile.mkdtemp(), "generated.zmb")
        with open(path, "wb") as f:
            f.write(text)
        r = subprocess.run([linux_solve, path], capture_output=True, text=True)
        if r.returncode not in (0, 1):
            fail("the Linux dudovado-solve gave %d" % r.returncode)
        expected = [line.split() for line in r.stdout.splitlines()[:10]]
        want = {"o": (FILLED,), "+": CROSSED, ".": (UNDECIDED,)}
        wait_for("the solved grid", lambda: (lambda g: all(
            g[r][c] in want[expected[r][c]] for r in range(10) for c in range(10)))(game.state(cells)[1]))
        print("Solve leaves the grid of the Linux dudovado-solve")

        # Generate in colour: a new puzzle, kept in generated.czmb.
        game.click((20, 20))
        time.sleep(0.3)
        game.click(button(3))
        time.sleep(0.3)
        game.click(button(5, -2))
        time.sleep(0.3)
        game.click(button(5))
        colour_text, colour_cells = game.board("generated.czmb")
        print("Generate in colour: a new puzzle, generated.czmb in IndexedDB")

        # Home Page: a new tab at the address, the game's page kept.
        handles = set(b.driver.window_handles)
        game.click((20, 20))
        time.sleep(0.3)
        game.click(button(2))
        opened = wait_for("a new tab", lambda: set(b.driver.window_handles) - handles)
        # The tab asks for the address; nothing here answers it.
        def tab_url():
            targets = b.cdp("Target.getTargets")["targetInfos"]
            urls = [t["url"] for t in targets if t["type"] == "page" and t["targetId"] in opened]
            return urls[0] if urls and urls[0] else None
        url = wait_for("the new tab's address", tab_url)
        if url.rstrip("/") != home_page.rstrip("/"):
            fail("the new tab shows %r" % url)
        if b.driver.current_window_handle not in handles:
            fail("the game's page lost its hold")
        print("Home Page opens %s in a new tab" % url)

        # A reload: the storage still holds the colour puzzle.
        b.open(site.url)
        game.place()
        game.board("generated.zmb")
        if b.kept_files().get("generated.czmb") != colour_text:
            fail("generated.czmb did not survive the reload")
        print("after a reload IndexedDB holds the generated.czmb of before")
    finally:
        game.close()


def case_pixels(site, display_file, linux_game, make_background):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
    import game_test  # noqa: E402  the Linux game's menu pictures, as the Windows test takes them

    with open(display_file) as f:
        os.environ["DISPLAY"] = f.read().split()[0]
    linux = game_test.Game([linux_game], os.path.abspath("linux"), make_background)
    try:
        path, _ = linux.generated()
        cells = linux.board(path)
        game_test.wait_board(linux, cells, "the Linux board")
        linux_about, linux_options = game_test.menu_screens(linux, cells)
        linux.escape()
    finally:
        linux.stop()

    game = Game(site)
    try:
        _, cells = game.board()
        game.click((20, 20))
        game.rest()
        flat = [p for row in cells for p in row]
        about = wait_stable(game, lambda s: not all(s(*p) == UNDECIDED for p in flat))
        game.click(button(3))
        game.rest()
        options = wait_stable(game, lambda s: different(s, about) > 1000)
        # Glyph edges may fall on other pixels: at most a few hundred.
        for name, mine, theirs in (("About", about, linux_about), ("Options", options, linux_options)):
            off, rounded = compare(mine, theirs)
            print("%s: %d of 480000 pixels unlike the Linux game's, %d more a step of a channel off"
                  % (name, off, rounded))
            if off > 800:
                mine.save("web-%s.png" % name)
                theirs_png = subprocess.run(["convert", "-size", "%dx%d" % theirs.size, "-depth", "8", "rgb:-", "png:-"],
                                            input=bytes(theirs_rgb(theirs)), capture_output=True).stdout
                with open("linux-%s.png" % name, "wb") as f:
                    f.write(theirs_png)
                fail("the %s page has %d pixels unlike the Linux game's" % (name, off))
    finally:
        game.close()


def theirs_rgb(shot):
    width, height = shot.size
    return b"".join(bytes(shot(x, y)) for y in range(height) for x in range(width))


def different(a, b):
    return sum(a.rgb[i] != b.rgb[i] for i in range(0, len(a.rgb), 3))


def compare(web, linux):
    """Pixels of the page's 800 x 600 picture unlike the Linux screen's by
    more than a rounding, and those off by one step of a channel at most
    (the picture's colour times the background's, rounded otherwise)."""
    width, height = linux.size
    if web.size != (width, height):
        fail("the page's picture is %s, the Linux one %s" % (web.size, linux.size))
    off = 0
    rounded = 0
    for y in range(height):
        for x in range(width):
            a, b = web(x, y), linux(x, y)
            if a != b:
                if max(abs(p - q) for p, q in zip(a, b)) > 1:
                    off += 1
                else:
                    rounded += 1
    return off, rounded


def wait_stable(game, check, timeout=15):
    deadline = time.time() + timeout
    last = game.shot()
    while time.time() < deadline:
        time.sleep(0.3)
        shot = game.shot()
        if shot.rgb == last.rgb and check(shot):
            return shot
        last = shot
    fail("the picture did not settle")


def case_background(site):
    # A bad picture in the site's place: the loader's box in the page, then
    # the game. One closed by Return, the other by OK.
    bad = (("TGA of type 1", bytes([0, 0, 1] + [0] * 15), "Invalid Image", "TGA file be type 2 or type 10", "Return"),
           ("zero width", bytes([0, 0, 2] + [0] * 9) + bytes([0, 0, 1, 0, 24, 0]), "ERROR",
            "Invalid texture information", "OK"))
    for what, picture, caption, text, close in bad:
        folder = tempfile.mkdtemp(prefix="dudovado-site-")
        shutil.rmtree(folder)
        shutil.copytree(site, folder)
        with open(os.path.join(folder, "backgr.tga"), "wb") as f:
            f.write(picture)
        served = Site(folder)
        game = Game(served)
        b = game.browser
        try:
            wait_for("the box for a %s" % what, lambda: b.js("return !document.getElementById('box-cover').hidden;"))
            shown = b.js("return [document.getElementById('box-caption').textContent, "
                         "document.getElementById('box-text').textContent];")
            if shown[0] != caption or shown[1].strip() != text:
                fail("the box for a %s says %r" % (what, shown))
            # While the box is up, over the dimmed game, the game gets no
            # click.
            cells = board_of(game.kept("generated.zmb"))
            game.click(cells[1][1])
            time.sleep(0.5)
            if close == "Return":
                b.key("keyDown", "Enter", 13)
                b.key("keyUp", "Enter", 13)
            else:
                press(b, "box-ok")
            wait_for("the box closed", lambda: b.js("return document.getElementById('box-cover').hidden;"))
            game.board()
            if game.state(cells)[1][1][1] != UNDECIDED:
                fail("a click on the box or its closing reached the game")
            game.click(cells[1][1])
            wait_for("a painted cell after the box", lambda: game.state(cells)[1][1][1] == FILLED)
            print("%s: the box %r %r, closed by %s, and the game goes on" % (what, caption, text, close))
        finally:
            game.close()
            served.close()
            shutil.rmtree(folder, ignore_errors=True)


class OnePicture:
    """A screenshot of the picture at 800 x 600 as the Linux screen tests
    read one."""

    def __init__(self, shot):
        self.shot = shot
        self.width, self.height = shot.size

    def at(self, x, y):
        return self.shot(x, y)


def case_unwritable(site):
    game = Game(site)
    b = game.browser
    try:
        game.board()
        earlier = b.kept_files()
        # The browser keeps the files in memory and hands them to its
        # storage; a kept folder without write permission refuses them at
        # once, where a full storage would only fail later.
        b.js("FS.chmod('/home/web_user/dudovado/kept', 0o555);")
        for name, options in (("generated.zmb", ()), ("generated.czmb", ((3, -10), (5, -2)))):
            game.rest()
            before = game.shot().rgb
            # The first click after the page's box may go to the page: the
            # Menu corner until the menu shows.
            for _ in range(5):
                game.click((20, 20))
                time.sleep(0.5)
                if menu_shown(OnePicture(game.shot())):
                    break
            for row, column_x in options:
                game.click(button(row, column_x))
                time.sleep(0.3)
            game.click(button(5))
            wait_for("the box for %s" % name, lambda: b.js("return !document.getElementById('box-cover').hidden;"))
            shown = b.js("return [document.getElementById('box-caption').textContent, "
                         "document.getElementById('box-text').textContent];")
            want = ["Generate", "The new puzzle could not be written to %s: Permission denied.\n"
                    "It is shown all the same." % name]
            if shown != want:
                fail("the box for %s says %r" % (name, shown))
            press(b, "box-ok")
            wait_for("the box closed", lambda: b.js("return document.getElementById('box-cover').hidden;"))
            game.rest()
            shot = wait_for("the puzzle of %s with its clues and an empty grid" % name,
                            lambda: (lambda s: judge_board(OnePicture(s)) is None and s)(game.shot()))
            # Not the puzzle of before, which its file still holds.
            if shot.rgb == before:
                fail("the puzzle of before is shown again")
            print("%s refused: the box %r, then the puzzle with its clues and an empty grid" % (name, want[1]))
        if b.kept_files() != earlier:
            fail("IndexedDB no longer holds the files of before")
        print("IndexedDB holds the files of before")
    finally:
        game.close()


def press(b, element):
    """A click of the left button on an element of the page."""
    x, y = b.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                "return [r.x + r.width / 2, r.y + r.height / 2];", element)
    for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
        b.cdp("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", buttons=buttons, clickCount=1)


def case_ending(site):
    def escape(game):
        # Held over a few frames, as a hand holds it.
        game.browser.key("keyDown")
        time.sleep(0.3)
        game.browser.key("keyUp")

    def exit_command(game):
        game.click((20, 20))
        time.sleep(0.3)
        game.click(button(0))

    game = Game(site)
    b = game.browser
    try:
        for what, end in (("Escape held", escape), ("Exit", exit_command)):
            game.board()
            end(game)
            wait_for("the page's notice of the end after " + what,
                     lambda: b.js("return !document.getElementById('ended').hidden;"))
            said = b.js("return document.getElementById('ended').innerText;")
            if "The game has ended." not in said or b.js(
                    "return getComputedStyle(document.getElementById('canvas')).display;") != "none":
                fail("after %s the page says %r over the game" % (what, said))
            if b.js("return document.getElementById('again').offsetParent === null;"):
                fail("no Play again to press")
            print("%s: the page says %r" % (what, said.replace("\n", " ")))
            press(b, "again")
            wait_for("a new game", lambda: b.js("const e = document.getElementById('ended');"
                                                "return e !== null && e.hidden;"))
            game.place()
            print("Play again: a new game")
        game.board()
    finally:
        game.close()


def main():
    case, site_folder = sys.argv[1:3]
    rest = sys.argv[3:]
    site = Site(site_folder)
    try:
        if case == "layout":
            case_layout(site)
        elif case == "play":
            case_play(site, *rest)
        elif case == "pixels":
            case_pixels(site, *rest)
        elif case == "background":
            case_background(site_folder)
        elif case == "ending":
            case_ending(site)
        elif case == "unwritable":
            case_unwritable(site)
        else:
            fail("no case " + case)
    finally:
        site.close()
    print("ok")


if __name__ == "__main__":
    main()
