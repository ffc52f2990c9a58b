#!/usr/bin/env python3
"""The two Windows packages, each in a fresh Wine prefix of its own.

zip: the ZIP holds one folder with the game, the solver tool, the picture,
the bundled face with its licence and a readme; unpacked, the game started
in its folder plays there (a click paints) and Escape ends it with 1.

zip_named: the same unpacked into folders named in Cyrillic and Japanese:
the game draws its text (the face is found beside it) and plays, and the
solver tool opens the puzzle file it wrote there by its Windows path.

installer: installed silently, the game lies under Program Files (not the
x86 one) with a Start-menu shortcut and an Uninstall key in the 64-bit
machine-wide view, with name, version, publisher and icon; the shortcut
starts the game, which writes only into the player's folder; the silent
uninstaller removes every installed file, the shortcut and the key.
Installed by hand (Enter on each page), it shows Welcome, the install
folder and the Start-menu folder before it installs, and no licence page,
since the project grants none; then the Finish page ends it.

Usage: packages_test.py zip|zip_named|installer DISPLAY_FILE PACKAGE VERSION
"""
import os
import shutil
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from e2e import FILLED, UNDECIDED, fail, presentation, read_clue_counts, screenshot, wait_for  # noqa: E402

FOLDER = "Dudovado Dozuruv"
SHIPPED = ["ComicNeue-Bold.otf", "ComicNeue-licence.txt", "backgr.tga", "dudovado-solve.exe", "dudovado.exe",
           "readme.txt"]


def fresh_prefix(prefix):
    shutil.rmtree(prefix, ignore_errors=True)
    # Without Wine's menu builder, which would copy the Start-menu entries
    # into the desktop's menus in the home folder.
    # Wine reads names of the command line in the locale's character set.
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="winemenubuilder.exe=d",
               LC_ALL="C.UTF-8")
    subprocess.run(["wineboot", "--init"], env=env, check=True, capture_output=True)
    wineserver_wait(env)
    return env


def wineserver_wait(env):
    subprocess.run(["wineserver", "-w"], env=env, check=True)


def files_below(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                st = os.stat(path)
                found[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns)
    return found


def text_drawn(shot, to_screen):
    """Whether the "Menu" label in the top left corner shows: some hundreds
    of dark pixels, none without a face."""
    dark = 0
    for y in range(10, 46):
        for x in range(12, 110):
            if max(shot(*to_screen(x, y))) < 100:
                dark += 1
    return dark > 100


def play(env, command, cwd, work, detached=False, text=False):
    """Starts the game, waits for its first board in work, paints a cell and
    ends it with Escape; the exit code of command. A detached command
    (Wine's start) ends once the game has started. With text, the game must
    have drawn its text too."""
    process = subprocess.Popen(command, cwd=cwd, env=env)
    try:
        path = os.path.join(work, "generated.zmb")
        # A fresh prefix's first start through Wine's start can take most of
        # a minute on two busy cores.
        deadline = time.time() + 90
        while not os.path.exists(path):
            if (process.poll() is not None and not detached) or time.time() > deadline:
                fail("no generated.zmb in %s" % work)
            time.sleep(0.2)
        time.sleep(0.3)
        height, width, row_clue_cells, col_clue_cells = read_clue_counts(path)
        _, to_screen = presentation(*screenshot().size)
        board_top = ((height + col_clue_cells) + 0.15) * 0.5
        grid_top = board_top - col_clue_cells - 0.15
        board_left = ((width + row_clue_cells) + 0.15) * -0.5
        grid_left = row_clue_cells + board_left + 0.15
        cell = to_screen(int(round(400 + 24 * (grid_left + 3.5))), int(round(300 - 24 * (grid_top - 2.5))))
        shot = wait_for("the board", lambda s: s(*cell) == UNDECIDED, timeout=30)
        if text and not text_drawn(shot, to_screen):
            fail("the game drew no text")
        subprocess.run(["xdotool", "mousemove", *map(str, cell)], check=True)
        time.sleep(0.15)
        subprocess.run(["xdotool", "click", "1"], check=True)
        wait_for("a painted cell", lambda s: s(*cell) == FILLED)
        window = subprocess.run(["xdotool", "search", "--name", "Dudovado Dozuruv$"], capture_output=True,
                                text=True).stdout.split()
        if window:
            subprocess.run(["xdotool", "windowfocus", "--sync", window[-1]], check=True)
        # Held until the game has ended, however slowly Wine draws. Wine's
        # start returns once the game has started; the game is gone when its
        # window is.
        subprocess.run(["xdotool", "keydown", "Escape"], check=True)
        try:
            deadline = time.time() + 15
            while subprocess.run(["xdotool", "search", "--name", "Dudovado Dozuruv$"], capture_output=True).stdout:
                if time.time() > deadline:
                    fail("Escape did not end the game")
                time.sleep(0.2)
            return process.wait(timeout=15)
        finally:
            subprocess.run(["xdotool", "keyup", "Escape"], check=True)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def test_zip(env, prefix, package, version, folders=("Games",)):
    top = "dudovado-%s-win64" % version
    with zipfile.ZipFile(package) as z:
        names = sorted(n for n in z.namelist() if not n.endswith("/"))
        expected = sorted("%s/%s" % (top, n) for n in SHIPPED)
        if names != expected:
            fail("the ZIP holds %s, not %s" % (names, expected))
        games = os.path.join(prefix, "drive_c", "users", "Public", *folders)
        os.makedirs(games, exist_ok=True)
        z.extractall(games)
    folder = os.path.join(games, top)
    before = files_below(folder)
    # Explorer starts a program in its own folder.
    code = play(env, ["wine", os.path.join(folder, "dudovado.exe")], folder, folder, text=True)
    if code != 1:
        fail("exit code %d after Escape, not 1" % code)
    added = sorted(set(files_below(folder)) - set(before))
    if added != ["generated.zmb"]:
        fail("the portable game wrote %s into its folder, not generated.zmb alone" % added)
    print("zip: unpacked into %s, started in its folder, text drawn, played, ended with 1" % "\\".join(folders))
    return folder


def test_zip_named(env, prefix, package, version):
    folders = ("\u0418\u0433\u0440\u044b", "\u30b2\u30fc\u30e0")  # Cyrillic, Japanese
    folder = test_zip(env, prefix, package, version, folders)
    windows_path = "\\".join(("C:", "users", "Public") + folders + (os.path.basename(folder), "generated.zmb"))
    r = subprocess.run(["wine", os.path.join(folder, "dudovado-solve.exe"), windows_path], env=env,
                       capture_output=True, text=True)
    if r.returncode not in (0, 1) or not r.stdout.rstrip().endswith("solved"):
        fail("dudovado-solve.exe %s: exit %d, %r %r" % (windows_path, r.returncode, r.stdout, r.stderr))
    print("zip: the solver tool read %s" % windows_path)


def registry_key(prefix, key):
    """The values of a key of system.reg (the machine-wide hive), or None."""
    with open(os.path.join(prefix, "system.reg"), encoding="utf-8", errors="replace") as f:
        text = f.read()
    header = "[%s]" % key.replace("\\", "\\\\")
    start = text.find("\n" + header + " ")
    if start < 0:
        return None
    block = text[start + 1:].split("\n\n", 1)[0]
    values = {}
    for line in block.splitlines()[1:]:
        if line.startswith('"') and '"=' in line:
            name, value = line[1:].split('"=', 1)
            if value.startswith('"') and value.endswith('"'):
                value = value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
            values[name] = value
    return values


def screen_pixels():
    return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout


def pixels_unlike(a, b):
    return sum(1 for i in range(0, min(len(a), len(b)), 3) if a[i:i + 3] != b[i:i + 3])


def install_by_hand(env, package, installed, work):
    """Runs the installer as a player would, pressing Enter on each page
    until it starts to install: the number of pages before that. Each page
    is kept as page-N.png in work. Enter on the Finish page then ends it."""
    process = subprocess.Popen(["wine", package], env=env)
    try:
        # One window holds every page; a search while a page is replaced
        # can miss it, so it is found once.
        window = None
        deadline = time.time() + 60
        while window is None:
            if process.poll() is not None or time.time() > deadline:
                fail("the installer showed no window")
            time.sleep(0.3)
            window = (subprocess.run(["xdotool", "search", "--name", "^Dudovado Dozuruv Setup$"],
                                     capture_output=True, text=True).stdout.split() or [None])[-1]
        pages = 0
        while not os.path.isdir(installed):
            if pages == 6:
                fail("six pages and no installing")
            time.sleep(1)
            page = screen_pixels()
            pages += 1
            subprocess.run(["import", "-window", "root", os.path.join(work, "page-%d.png" % pages)], check=True)
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
            subprocess.run(["xdotool", "key", "Return"], check=True)
            # A new page, not a blinking caret; the install folder is made
            # as soon as installing starts.
            deadline = time.time() + 30
            while pixels_unlike(page, screen_pixels()) < 1000:
                if time.time() > deadline:
                    fail("Enter on page %d of the installer changed nothing" % pages)
                time.sleep(0.3)
            # Time for a slow machine to start installing, which would
            # otherwise count as one page more.
            deadline = time.time() + 10
            while not os.path.isdir(installed) and time.time() < deadline:
                time.sleep(0.3)
        # Enter on the Finish page, once installing is done; on the page
        # that installs, Enter does nothing.
        deadline = time.time() + 60
        while process.poll() is None:
            if time.time() > deadline:
                fail("the installer did not end after installing")
            time.sleep(2)
            if process.poll() is None:
                subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True)
                subprocess.run(["xdotool", "key", "Return"])
        if process.returncode != 0:
            fail("the installer ended with %d" % process.returncode)
        return pages
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def test_installer(env, prefix, package, version):
    drive = os.path.join(prefix, "drive_c")
    subprocess.run(["wine", package, "/S"], env=env, check=True)
    wineserver_wait(env)
    installed = os.path.join(drive, "Program Files", FOLDER)
    if os.path.exists(os.path.join(drive, "Program Files (x86)", FOLDER)):
        fail("installed under Program Files (x86)")
    names = sorted(os.listdir(installed)) if os.path.isdir(installed) else []
    if sorted(set(SHIPPED) | {"Uninstall.exe"}) != names:
        fail("Program Files holds %s" % names)
    shortcut = os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", FOLDER,
                            FOLDER + ".lnk")
    if not os.path.isfile(shortcut):
        fail("no Start-menu shortcut %s" % shortcut)
    uninstall_key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + FOLDER
    if registry_key(prefix, "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + FOLDER):
        fail("the Uninstall key is in the 32-bit view")
    values = registry_key(prefix, uninstall_key)
    if values is None:
        fail("no Uninstall key")
    for name, want in (("DisplayName", FOLDER), ("DisplayVersion", version),
                       ("Publisher", "Dudovado Dozuruv developers"),
                       ("DisplayIcon", "C:\\Program Files\\%s\\dudovado.exe" % FOLDER),
                       ("UninstallString", '"C:\\Program Files\\%s\\Uninstall.exe"' % FOLDER)):
        if values.get(name) != want:
            fail("Uninstall key: %s is %r, not %r" % (name, values.get(name), want))
    print("installer: Program Files, Start-menu shortcut, Uninstall key with name, version, publisher, icon")

    # The shortcut starts the game; outside Wine's own folder only the
    # player's folder may change.
    player = os.path.join(drive, "users", os.environ.get("USER", "root"), "AppData", "Local", FOLDER)
    if not os.path.isdir(os.path.dirname(player)):
        candidates = [d for d in os.listdir(os.path.join(drive, "users")) if d not in ("Public",)]
        player = os.path.join(drive, "users", candidates[0], "AppData", "Local", FOLDER)
    watched = lambda: {k: v for k, v in files_below(drive).items() if not k.startswith("windows" + os.sep)}
    before = watched()
    play(env, ["wine", "start", "/unix", shortcut], drive, player, detached=True)
    after = watched()
    changed = sorted(k for k in after if before.get(k) != after[k]) + sorted(set(before) - set(after))
    outside = [k for k in changed if not os.path.join(drive, k).startswith(player + os.sep)]
    if outside:
        fail("the installed game changed files outside the player's folder: %s" % outside)
    if sorted(os.listdir(player)) != ["backgr.tga", "generated.zmb"]:
        fail("the player's folder holds %s" % sorted(os.listdir(player)))
    print("installer: the shortcut's game wrote only into %s" % os.path.relpath(player, drive))

    subprocess.run(["wine", "C:\\Program Files\\%s\\Uninstall.exe" % FOLDER, "/S"], env=env, check=True)
    wineserver_wait(env)
    # The uninstaller runs from a copy in the temporary folder and returns
    # at once; give it time to finish.
    deadline = time.time() + 20
    while os.path.exists(installed) and time.time() < deadline:
        time.sleep(0.3)
        wineserver_wait(env)
    if os.path.exists(installed):
        fail("the uninstaller left %s" % sorted(os.listdir(installed)))
    if os.path.exists(os.path.dirname(shortcut)):
        fail("the uninstaller left the Start-menu folder")
    if registry_key(prefix, uninstall_key) is not None:
        fail("the uninstaller left the Uninstall key")
    print("installer: uninstalled silently, no file, shortcut or key left")

    # Welcome, the install folder and the Start-menu folder: no licence to
    # agree to, since the project grants none.
    pages = install_by_hand(env, package, installed, os.getcwd())
    wineserver_wait(env)
    if pages != 3:
        fail("the installer showed %d pages before installing, not Welcome, folder and Start menu (a licence page?)"
             % pages)
    if sorted(set(SHIPPED) | {"Uninstall.exe"}) != sorted(os.listdir(installed)):
        fail("installed by hand, Program Files holds %s" % sorted(os.listdir(installed)))
    print("installer: by hand, Welcome, folder and Start menu, no licence page, then installed and Finish")


def main():
    kind, display_file, package, version = sys.argv[1:5]
    with open(display_file) as f:
        os.environ["DISPLAY"] = f.read().split()[0]
    prefix = os.path.abspath("prefix")
    env = fresh_prefix(prefix)
    try:
        {"zip": test_zip, "zip_named": test_zip_named, "installer": test_installer}[kind](env, prefix, package, version)
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        shutil.rmtree(prefix, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
