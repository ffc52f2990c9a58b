#!/usr/bin/env python3
"""The installed game: the tree that `cmake --install` makes, the launcher's
options and its per-user folder, the game started through the launcher on
the test display, the validators of the installed data files, and the
Debian package of the same tree.

Usage: install_test.py tree BUILD_DIR DESTDIR
       install_test.py launcher DESTDIR VERSION
       install_test.py game DESTDIR DISPLAY_FILE
       install_test.py desktop|appstream|man DESTDIR
       install_test.py package BUILD_DIR DESTDIR VERSION
"""
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import time

PREFIX = "usr"
LAUNCHER = PREFIX + "/games/dudovado"
GAME = PREFIX + "/lib/games/dudovado/dudovado"
BACKGROUND = PREFIX + "/share/games/dudovado/backgr.tga"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
MAN_PAGES = (PREFIX + "/share/man/man6/dudovado.6.gz", PREFIX + "/share/man/man6/dudovado-solve.6.gz")
DESKTOP = PREFIX + "/share/applications/dudovado.desktop"
METAINFO = PREFIX + "/share/metainfo/io.github.dudovado.dozuruv.metainfo.xml"

PROGRAMS = {LAUNCHER, PREFIX + "/games/dudovado-solve", GAME}
DATA = {BACKGROUND, DESKTOP, METAINFO, *MAN_PAGES,
        PREFIX + "/share/icons/hicolor/scalable/apps/dudovado.svg",
        PREFIX + "/share/doc/dudovado/copyright",
        PREFIX + "/share/doc/dudovado/changelog.gz",
        *(PREFIX + "/share/icons/hicolor/%dx%d/apps/dudovado.png" % (s, s) for s in ICON_SIZES)}

USAGE = "usage: dudovado [--help | --version]"
UNDECIDED = (238, 238, 238)

failures = []


def check(ok, text):
    if not ok:
        failures.append(text)
        print("FAIL:", text)


def finish():
    if failures:
        sys.exit(1)
    print("ok")


def files_under(root):
    """Every file and link under root, relative to it, with its mode."""
    found = {}
    for top, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(top, name)
            found[os.path.relpath(path, root)] = os.lstat(path).st_mode
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG")
    return struct.unpack(">II", head[16:24])


def install(build, destdir):
    shutil.rmtree(destdir, ignore_errors=True)
    env = dict(os.environ, DESTDIR=destdir)
    subprocess.run(["cmake", "--install", build, "--prefix", "/" + PREFIX], env=env, check=True,
                   stdout=subprocess.DEVNULL)


def test_tree(build, destdir):
    install(build, destdir)
    found = files_under(destdir)
    files = {p for p, m in found.items() if not stat.S_ISDIR(m)}
    check(files == PROGRAMS | DATA, "installed files differ: missing %s, unexpected %s"
          % (sorted((PROGRAMS | DATA) - files), sorted(files - PROGRAMS - DATA)))
    for path, mode in sorted(found.items()):
        want = 0o755 if stat.S_ISDIR(mode) or path in PROGRAMS else 0o644
        check(stat.S_ISDIR(mode) or stat.S_ISREG(mode), path + " is neither a folder nor a plain file")
        check(stat.S_IMODE(mode) == want, "%s has mode %o, not %o" % (path, stat.S_IMODE(mode), want))
    if LAUNCHER in files:
        with open(os.path.join(destdir, LAUNCHER), "rb") as f:
            check(f.readline() == b"#!/bin/sh\n", "the launcher is not a sh script")
    for size in ICON_SIZES:
        path = os.path.join(destdir, PREFIX, "share/icons/hicolor/%dx%d/apps/dudovado.png" % (size, size))
        if os.path.exists(path):
            check(png_size(path) == (size, size), "%s is %dx%d" % ((path,) + png_size(path)))
    # Debian wants compressed pages and changelog without a name or a time
    # in the header, so that a rebuild gives the same bytes.
    for path in MAN_PAGES + (PREFIX + "/share/doc/dudovado/changelog.gz",):
        full = os.path.join(destdir, path)
        if os.path.exists(full):
            with open(full, "rb") as f:
                head = f.read(10)
            check(head[:3] == b"\x1f\x8b\x08", path + " is not gzip")
            check(head[3] & 0x08 == 0 and head[4:8] == b"\0\0\0\0", path + " keeps a name or a time")
    finish()


def run(cmd, env, cwd, user=None):
    if user is not None:
        cmd = ["setpriv", "--reuid=%d" % user, "--regid=%d" % user, "--clear-groups"] + cmd
    return subprocess.run(cmd, env=env, cwd=cwd, capture_output=True, text=True, timeout=60)


def base_env(home, data_home):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_DATA_HOME")}
    env["HOME"] = home
    if data_home is not None:
        env["XDG_DATA_HOME"] = data_home
    # No display: the game gives up at once with exit code 0, which shows
    # what the launcher left behind before it handed over.
    env["SDL_VIDEODRIVER"] = "x11"
    return env


def snapshot(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))}


def test_launcher(destdir, version):
    launcher = os.path.join(destdir, LAUNCHER)
    background = os.path.realpath(os.path.join(destdir, BACKGROUND))
    work = tempfile.mkdtemp(prefix="launcher-")
    os.chmod(work, 0o755)
    home = os.path.join(work, "home")
    cwd = os.path.join(work, "cwd")
    for d in (home, cwd):
        os.makedirs(d)
    with open(os.path.join(cwd, "notes.txt"), "w") as f:
        f.write("the player's own\n")
    before = snapshot(cwd)

    # Options: name, arguments, exit code, stdout pattern, stderr pattern.
    cases = [
        ("--help", ["--help"], 0, "^" + re.escape(USAGE) + "\n(.|\n)*--version", "^$"),
        ("--version", ["--version"], 0, "^dudovado %s\n$" % re.escape(version), "^$"),
        ("unknown argument", ["--fullscreen"], 2, "^$",
         "^dudovado: unknown argument: --fullscreen\n" + re.escape(USAGE) + "\n$"),
        ("a second argument", ["--help", "x"], 2, "^$", "^dudovado: too many arguments\n" + re.escape(USAGE) + "\n$"),
        ("a plain word", ["game.zmb"], 2, "^$", "unknown argument: game.zmb"),
    ]
    env = base_env(home, os.path.join(work, "data"))
    for name, args, code, out, err in cases:
        r = run([launcher] + args, env, cwd)
        check(r.returncode == code, "%s: exit code %d, not %d" % (name, r.returncode, code))
        check(re.search(out, r.stdout), "%s: stdout %r" % (name, r.stdout))
        check(re.search(err, r.stderr), "%s: stderr %r" % (name, r.stderr))
    check(not os.path.exists(os.path.join(work, "data")), "an option made the per-user folder")

    # Per-user folders that cannot be used: the launcher stops with exit
    # code 2 before the game runs. Root passes permission checks, so those
    # cases run as an unprivileged user.
    blocked = os.path.join(work, "blocked")
    os.makedirs(blocked)
    os.chmod(blocked, 0o755)
    file_in_place = os.path.join(blocked, "file")
    open(file_in_place, "w").close()
    no_entry = os.path.join(blocked, "no-entry")
    no_write = os.path.join(blocked, "no-write")
    for d, mode in ((no_entry, 0o644), (no_write, 0o555)):
        os.makedirs(os.path.join(d, "dudovado"))
        os.chmod(os.path.join(d, "dudovado"), mode)
    user = 65534 if os.geteuid() == 0 else None
    # A copy of the tree in the scratch folder, which that user can reach
    # wherever the build lies; it is also a tree moved after installing.
    moved = os.path.join(work, "moved")
    shutil.copytree(destdir, moved, symlinks=True)
    moved_launcher = os.path.join(moved, LAUNCHER)
    no_home = base_env(home, None)
    del no_home["HOME"]
    cases = [
        ("XDG_DATA_HOME a file", base_env(home, file_in_place), None,
         "cannot make the folder " + re.escape(file_in_place + "/dudovado") + ": Not a directory"),
        ("folder not enterable", base_env(home, no_entry), user,
         "cannot enter the folder " + re.escape(no_entry + "/dudovado")),
        ("folder not writable", base_env(home, no_write), user,
         "cannot write in the folder " + re.escape(no_write + "/dudovado") + ": Permission denied"),
        ("no HOME, no XDG_DATA_HOME", no_home, None, "HOME is not set and XDG_DATA_HOME is not an absolute path"),
    ]
    for name, env, as_user, err in cases:
        r = run([moved_launcher], env, cwd, as_user)
        check(r.returncode == 2, "%s: exit code %d, not 2" % (name, r.returncode))
        check(re.search("^dudovado: " + err + "\n$", r.stderr), "%s: stderr %r" % (name, r.stderr))
    check(os.listdir(os.path.join(no_write, "dudovado")) == [], "the write test left a file behind")

    # Usable folders: the game starts there (and, without a display, ends
    # with exit code 0 at once), with the installed background linked in.
    def start(name, env, folder, via=launcher):
        r = run([via], env, cwd)
        check(r.returncode == 0, "%s: exit code %d, not the game's 0 (%s)" % (name, r.returncode, r.stderr))
        return os.path.join(folder, "backgr.tga")

    data = os.path.join(work, "data")
    link = start("absolute XDG_DATA_HOME", base_env(home, data), os.path.join(data, "dudovado"))
    check(os.path.islink(link) and os.readlink(link) == background,
          "backgr.tga is not a link to %s" % background)
    check(not os.path.exists(os.path.join(home, ".local")), "HOME used while XDG_DATA_HOME is set")

    for name, value in (("relative XDG_DATA_HOME", "data"), ("empty XDG_DATA_HOME", ""), ("unset XDG_DATA_HOME", None)):
        shutil.rmtree(os.path.join(home, ".local"), ignore_errors=True)
        link = start(name, base_env(home, value), os.path.join(home, ".local/share/dudovado"))
        check(os.path.islink(link) and os.readlink(link) == background, "%s: no background link in HOME" % name)
    check(not os.path.exists(os.path.join(cwd, "data")), "a relative XDG_DATA_HOME was used")

    # The player's own picture, a file or a link, is kept; a link that an
    # earlier installation left dangling is renewed.
    folder = os.path.join(data, "dudovado")
    own = os.path.join(folder, "backgr.tga")
    os.remove(own)
    with open(own, "wb") as f:
        f.write(b"the player's picture")
    start("own picture", base_env(home, data), folder)
    check(not os.path.islink(own) and open(own, "rb").read() == b"the player's picture", "own picture replaced")
    os.remove(own)
    os.symlink(os.path.join(work, "notes.txt"), own)
    open(os.path.join(work, "notes.txt"), "w").close()
    start("own link", base_env(home, data), folder)
    check(os.readlink(own) == os.path.join(work, "notes.txt"), "the player's link replaced")
    os.remove(own)
    os.symlink(os.path.join(work, "gone/backgr.tga"), own)
    start("dangling link", base_env(home, data), folder)
    check(os.path.islink(own) and os.readlink(own) == background, "a dangling link was kept")

    shutil.rmtree(folder)
    link = start("moved tree", base_env(home, data), folder, moved_launcher)
    check(os.path.islink(link) and os.readlink(link) == os.path.realpath(os.path.join(moved, BACKGROUND)),
          "moved tree: the background link does not point into it")

    # Started through a link elsewhere, the launcher still finds the tree.
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir)
    os.symlink(launcher, os.path.join(bin_dir, "dudovado"))
    shutil.rmtree(folder)
    link = start("through a link", base_env(home, data), folder, os.path.join(bin_dir, "dudovado"))
    check(os.path.islink(link) and os.readlink(link) == background, "through a link: no background link")

    check(snapshot(cwd) == before, "the current folder changed: %s" % sorted(os.listdir(cwd)))
    shutil.rmtree(work)
    finish()


def screenshot(env):
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                          env=env, check=True, capture_output=True).stdout
    # Binary PPM: "P6", width, height, maximum value, one white space, pixels.
    fields = data.split(maxsplit=4)
    width = int(fields[1])
    pixels = fields[4]

    def at(x, y):
        i = (y * width + x) * 3
        return tuple(pixels[i:i + 3])
    return at


def board_cells(path):
    """Window pixels of the cell centres, placed as the layout places the
    board of a puzzle file at 800 x 600 (24 pixels to the unit)."""
    with open(path, newline="") as f:
        lines = [line.rstrip("\r\n") for line in f]
    height, width = int(lines[0]), int(lines[1])
    row_cells = max(len(line.split()) for line in lines[2:2 + height])
    col_cells = max(len(line.split()) for line in lines[3 + height:3 + height + width])
    grid_top = (height + col_cells + 0.15) * 0.5 - col_cells - 0.15
    grid_left = row_cells + (width + row_cells + 0.15) * -0.5 + 0.15
    return [(int(round(400 + 24 * (grid_left + c + 0.5))), int(round(300 - 24 * (grid_top - r - 0.5))))
            for r in range(height) for c in range(width)]


def test_game(destdir, display_file):
    with open(display_file) as f:
        display = f.read().split()[0]
    work = tempfile.mkdtemp(prefix="game-")
    home = os.path.join(work, "home")
    data = os.path.join(work, "data")
    cwd = os.path.join(work, "cwd")
    for d in (home, cwd):
        os.makedirs(d)
    with open(os.path.join(cwd, "notes.txt"), "w") as f:
        f.write("the player's own\n")
    before = snapshot(cwd)
    # Read-only, as a session that starts in /; root writes regardless, so
    # the folder's contents are compared afterwards as well.
    os.chmod(cwd, 0o555)
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=data, DISPLAY=display)
    game = subprocess.Popen([os.path.join(destdir, LAUNCHER)], cwd=cwd, env=env)
    folder = os.path.join(data, "dudovado")
    generated = os.path.join(folder, "generated.zmb")
    try:
        deadline = time.time() + 20
        while not os.path.exists(generated) and game.poll() is None and time.time() < deadline:
            time.sleep(0.1)
        check(os.path.exists(generated), "no generated.zmb in the per-user folder")
        if os.path.exists(generated):
            time.sleep(0.2)
            cells = board_cells(generated)
            deadline = time.time() + 15
            while True:
                shot = screenshot(env)
                if all(shot(x, y) == UNDECIDED for x, y in cells):
                    break
                if time.time() > deadline or game.poll() is not None:
                    check(False, "the empty board was not shown")
                    break
                time.sleep(0.2)
        # A press held over a few frames, as a hand presses it.
        subprocess.run(["xdotool", "keydown", "Escape"], env=env, check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "keyup", "Escape"], env=env, check=True)
        try:
            code = game.wait(timeout=10)
            check(code == 1, "exit code %d through the launcher, not 1" % code)
        except subprocess.TimeoutExpired:
            check(False, "Escape did not end the game")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        os.chmod(cwd, 0o755)
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    check(names == ["backgr.tga", "generated.zmb"], "per-user folder holds %s" % names)
    link = os.path.join(folder, "backgr.tga")
    check(os.path.islink(link) and os.path.samefile(link, os.path.join(destdir, BACKGROUND)),
          "backgr.tga is not a link to the installed background")
    check(snapshot(cwd) == before, "the current folder changed: %s" % sorted(os.listdir(cwd)))
    check(os.listdir(home) == [], "HOME was written although XDG_DATA_HOME is set")
    shutil.rmtree(work)
    finish()


def validate(cmd):
    """Runs a validator; it must succeed and say nothing but its own
    success line."""
    r = subprocess.run(cmd, capture_output=True, text=True)
    print(r.stdout + r.stderr, end="")
    return r


def test_desktop(destdir):
    r = validate(["desktop-file-validate", os.path.join(destdir, DESKTOP)])
    check(r.returncode == 0 and r.stdout + r.stderr == "", "desktop-file-validate reports problems")
    finish()


def test_appstream(destdir):
    # --strict fails on warnings too; pedantic notes are let through.
    r = validate(["appstreamcli", "validate", "--no-net", "--strict", os.path.join(destdir, METAINFO)])
    check(r.returncode == 0, "appstreamcli reports problems")
    finish()


def test_man(destdir):
    for page in MAN_PAGES:
        env = dict(os.environ, MANWIDTH="80", LANG="C.UTF-8")
        r = subprocess.run(["man", "--warnings", "-l", os.path.join(destdir, page)], env=env,
                           capture_output=True, text=True)
        check(r.returncode == 0 and r.stderr == "", "%s: %s" % (page, r.stderr))
        check("EXIT STATUS" in r.stdout, page + " renders without its EXIT STATUS section")
    finish()


def test_package(build, destdir, version):
    subprocess.run(["cpack", "-G", "DEB"], cwd=build, check=True, stdout=subprocess.DEVNULL)
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
    deb = os.path.join(build, "dudovado_%s_%s.deb" % (version, arch))
    check(os.path.isfile(deb), deb + " was not built")
    if not os.path.isfile(deb):
        finish()
    # Lines like "drwxr-xr-x root/root 0 2026-12-19 05:21 ./usr/games/".
    listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
    in_deb = {}
    for line in listing.splitlines():
        fields = line.split(None, 5)
        check(fields[1] == "root/root", "%s is owned by %s" % (fields[5], fields[1]))
        in_deb[fields[5][2:].rstrip("/")] = fields[0]
    in_tree = {path: stat.filemode(mode) for path, mode in files_under(destdir).items()}
    in_deb.pop("usr", None)
    in_tree.pop("usr", None)
    check(in_deb == in_tree, "package and install tree differ: only in the package %s, only in the tree %s"
          % (sorted(set(in_deb.items()) - set(in_tree.items())), sorted(set(in_tree.items()) - set(in_deb.items()))))

    control = subprocess.run(["dpkg-deb", "-f", deb], capture_output=True, text=True, check=True).stdout
    for field in ("Package: dudovado", "Version: " + version, "Section: games", "Maintainer: "):
        check(field in control, "control lacks " + field)
    depends = re.search("^Depends: (.*)$", control, re.M)
    for need in ("fonts-comic-neue", "libsdl2", "libc6"):
        check(depends and need in depends.group(1), "Depends lacks " + need)

    r = subprocess.run(["lintian", "--info", deb], capture_output=True, text=True)
    print(r.stdout, end="")
    errors = [line for line in r.stdout.splitlines() if line.startswith("E:")]
    check(not errors, "lintian reports errors")
    finish()


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    {"tree": test_tree, "launcher": test_launcher, "game": test_game, "desktop": test_desktop,
     "appstream": test_appstream, "man": test_man, "package": test_package}[mode](*args)


if __name__ == "__main__":
    main()
