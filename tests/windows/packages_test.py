#!/usr/bin/env python3
"""The two Windows packages, each in a fresh Wine prefix of its own.

zip: the ZIP holds one folder with the game, the solver tool, the picture,
the bundled face with its licence and a readme; unpacked, the game started
in its folder plays there (a click paints) and Escape ends it with 1.

installer: installed silently, the game lies under Program Files (not the
x86 one) with a Start-menu shortcut and an Uninstall key in the 64-bit
machine-wide view, with name, version, publisher and icon; the shortcut
starts the game, which writes only into the player's folder; the silent
uninstaller removes every installed file, the shortcut and the key.

Usage: packages_test.py zip|installer DISPLAY_FILE PACKAGE VERSION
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
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="winemenubuilder.exe=d")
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


def play(env, command, cwd, work, detached=False):
    """Starts the game, waits for its first board in work, paints a cell and
    ends it with Escape; the exit code of command. A detached command
    (Wine's start) ends once the game has started."""
    process = subprocess.Popen(command, cwd=cwd, env=env)
    try:
        path = os.path.join(work, "generated.zmb")
        deadline = time.time() + 40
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
        wait_for("the board", lambda s: s(*cell) == UNDECIDED, timeout=30)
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


def test_zip(env, prefix, package, version):
    top = "dudovado-%s-win64" % version
    with zipfile.ZipFile(package) as z:
        names = sorted(n for n in z.namelist() if not n.endswith("/"))
        expected = sorted("%s/%s" % (top, n) for n in SHIPPED)
        if names != expected:
            fail("the ZIP holds %s, not %s" % (names, expected))
        games = os.path.join(prefix, "drive_c", "users", "Public", "Games")
        os.makedirs(games, exist_ok=True)
        z.extractall(games)
    folder = os.path.join(games, top)
    before = files_below(folder)
    # Explorer starts a program in its own folder.
    code = play(env, ["wine", os.path.join(folder, "dudovado.exe")], folder, folder)
    if code != 1:
        fail("exit code %d after Escape, not 1" % code)
    added = sorted(set(files_below(folder)) - set(before))
    if added != ["generated.zmb"]:
        fail("the portable game wrote %s into its folder, not generated.zmb alone" % added)
    print("zip: unpacked, started in its folder, played, ended with 1")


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


def main():
    kind, display_file, package, version = sys.argv[1:5]
    with open(display_file) as f:
        os.environ["DISPLAY"] = f.read().split()[0]
    prefix = os.path.abspath("prefix")
    env = fresh_prefix(prefix)
    try:
        {"zip": test_zip, "installer": test_installer}[kind](env, prefix, package, version)
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        shutil.rmtree(prefix, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
