#!/usr/bin/env python3
"""The installed game: the tree that `cmake --install` makes, the launcher's
options and its per-user folder, the game started through the launcher on
the test display, the validators of the installed data files, `make
install` as a packager or a player runs it, and the Debian package that
`make package` builds.

Usage: install_test.py tree BUILD_DIR DESTDIR
       install_test.py launcher DESTDIR VERSION
       install_test.py launcher-full DESTDIR
       install_test.py game DESTDIR DISPLAY_FILE
       install_test.py desktop|appstream|man DESTDIR
       install_test.py make-settings SOURCE_DIR
       install_test.py make-install SOURCE_DIR WORK_DIR
       install_test.py package SOURCE_DIR PACKAGE_BUILD DESTDIR VERSION
"""
import json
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
MAN_PAGES = (PREFIX + "/share/man/man6/dudovado.6", PREFIX + "/share/man/man6/dudovado-solve.6")
DESKTOP = PREFIX + "/share/applications/dudovado.desktop"
METAINFO = PREFIX + "/share/metainfo/io.github.dudovado.dozuruv.metainfo.xml"

PROGRAMS = {LAUNCHER, PREFIX + "/games/dudovado-solve", GAME}
DATA = {BACKGROUND, DESKTOP, METAINFO, *MAN_PAGES,
        PREFIX + "/share/icons/hicolor/scalable/apps/dudovado.svg",
        *(PREFIX + "/share/icons/hicolor/%dx%d/apps/dudovado.png" % (s, s) for s in ICON_SIZES)}
# What only the Debian package adds, the way Debian's own helpers would:
# the copyright and changelog, and the manual pages compressed.
PACKAGE_DOCS = {PREFIX + "/share/doc/dudovado/copyright", PREFIX + "/share/doc/dudovado/changelog.gz"}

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
    # Upstream pages as they are, for a distribution's own helpers to treat.
    for path in MAN_PAGES:
        full = os.path.join(destdir, path)
        if os.path.exists(full):
            with open(full, "rb") as f:
                check(f.read(4) == b".TH ", path + " is not a plain manual page")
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

    # Without the installed picture the game starts all the same, and no
    # link is made; a link left from when there was one goes.
    bare = os.path.join(work, "bare")
    shutil.copytree(destdir, bare, symlinks=True)
    os.remove(os.path.join(bare, BACKGROUND))
    shutil.rmtree(folder)
    os.makedirs(folder)
    os.symlink(os.path.realpath(os.path.join(bare, BACKGROUND)), own)
    r = run([os.path.join(bare, LAUNCHER)], base_env(home, data), cwd)
    check(r.returncode == 0, "no picture: exit code %d, not the game's 0 (%s)" % (r.returncode, r.stderr))
    check("dudovado:" not in r.stderr, "no picture: the launcher says %r" % r.stderr)
    check(os.listdir(folder) == [], "no picture: the per-user folder holds %s" % os.listdir(folder))

    check(snapshot(cwd) == before, "the current folder changed: %s" % sorted(os.listdir(cwd)))
    shutil.rmtree(work)
    finish()


# A command that runs in a mount namespace of its own, where the mounts it
# makes vanish with it: as root, or as anyone where user namespaces are
# allowed.
def private_mounts():
    if os.geteuid() == 0:
        return ["unshare", "--mount", "--propagation", "private"]
    return ["unshare", "--map-root-user", "--mount"]


def test_launcher_full(destdir):
    """The launcher on a full file system: the game would write no puzzle
    there, so the launcher says why and does not start it."""
    work = tempfile.mkdtemp(prefix="launcher-full-")
    os.chmod(work, 0o755)
    probe = subprocess.run(private_mounts() + ["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", work],
                           capture_output=True, text=True)
    if probe.returncode != 0:
        print("SKIP: cannot mount a tmpfs of the test's own (needs root or user namespaces): "
              + probe.stderr.strip())
        shutil.rmtree(work)
        sys.exit(77)
    data = os.path.join(work, "data")
    # The per-user folder exists, as after an earlier game, so that the
    # write test is the step that meets the full disk; an empty file still
    # fits, as a write test that wrote nothing would find.
    script = ('mount -t tmpfs -o size=64k tmpfs "$1" && mkdir -p "$1/data/dudovado" && '
              '{ dd if=/dev/zero of="$1/fill" bs=4096 2>/dev/null; : > "$1/data/dudovado/empty"; } && '
              'shift && exec "$@"')
    env = base_env(os.path.join(work, "home"), data)
    r = subprocess.run(private_mounts() + ["sh", "-c", script, "sh", work, os.path.join(destdir, LAUNCHER)],
                       env=env, capture_output=True, text=True, timeout=60)
    check(r.returncode == 2, "full file system: exit code %d, not 2 (%s)" % (r.returncode, r.stderr))
    check(r.stderr == "dudovado: cannot write in the folder %s/dudovado: No space left on device\n" % data,
          "full file system: stderr %r" % r.stderr)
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


def play(tree, display, with_picture):
    """Starts the game through the launcher of tree, waits for the empty
    board and quits it with Escape."""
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
    what = "with the picture" if with_picture else "without the picture"
    game = subprocess.Popen([os.path.join(tree, LAUNCHER)], cwd=cwd, env=env, stderr=subprocess.PIPE, text=True)
    folder = os.path.join(data, "dudovado")
    generated = os.path.join(folder, "generated.zmb")
    try:
        deadline = time.time() + 20
        while not os.path.exists(generated) and game.poll() is None and time.time() < deadline:
            time.sleep(0.1)
        check(os.path.exists(generated), what + ": no generated.zmb in the per-user folder")
        # Written under another name and renamed: whole once it exists.
        if os.path.exists(generated):
            cells = board_cells(generated)
            deadline = time.time() + 15
            while True:
                shot = screenshot(env)
                if all(shot(x, y) == UNDECIDED for x, y in cells):
                    break
                if time.time() > deadline or game.poll() is not None:
                    check(False, what + ": the empty board was not shown")
                    break
                time.sleep(0.2)
            # Below the board: the paper of the picture, or plain white.
            strip = [shot(x, y) for x in range(0, 800, 7) for y in range(575, 600, 6)]
            white = all(p == (255, 255, 255) for p in strip)
            check(white != with_picture, what + ": the background is %s" % ("white" if white else "not white"))
        # Held, as a hand holds it, until the game has ended: Escape is
        # acted on after a frame drawn while it is down.
        subprocess.run(["xdotool", "keydown", "Escape"], env=env, check=True)
        try:
            code = game.wait(timeout=10)
            check(code == 1, "%s: exit code %d through the launcher, not 1" % (what, code))
        except subprocess.TimeoutExpired:
            check(False, what + ": Escape did not end the game")
        finally:
            subprocess.run(["xdotool", "keyup", "Escape"], env=env, check=True)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        os.chmod(cwd, 0o755)
    errors = game.stderr.read()
    check(errors == "", "%s: messages on standard error: %r" % (what, errors))
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    expected = ["backgr.tga", "generated.zmb"] if with_picture else ["generated.zmb"]
    check(names == expected, "%s: per-user folder holds %s" % (what, names))
    if with_picture:
        link = os.path.join(folder, "backgr.tga")
        check(os.path.islink(link) and os.path.samefile(link, os.path.join(tree, BACKGROUND)),
              "backgr.tga is not a link to the installed background")
    check(snapshot(cwd) == before, "the current folder changed: %s" % sorted(os.listdir(cwd)))
    # The D-Bus session that SDL asks for is started by dbus-launch when the
    # display has none yet, and it records the address in ~/.dbus: the
    # system's doing, not the launcher's.
    written = [name for name in os.listdir(home) if name != ".dbus"]
    check(written == [], "%s: HOME was written although XDG_DATA_HOME is set: %s" % (what, written))
    shutil.rmtree(work)


def test_game(destdir, display_file):
    with open(display_file) as f:
        display = f.read().split()[0]
    play(destdir, display, True)
    # A packager who splits the data off, or a player who deletes the
    # picture: the game starts all the same, on white.
    bare = tempfile.mkdtemp(prefix="bare-tree-")
    shutil.rmtree(bare)
    shutil.copytree(destdir, bare, symlinks=True)
    os.remove(os.path.join(bare, BACKGROUND))
    play(bare, display, False)
    shutil.rmtree(bare)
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


def make_env(path_first=None, **extra):
    """The environment for a make of the source tree, free of the make
    that runs the tests (its job server and command-line settings)."""
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES")}
    if path_first:
        env["PATH"] = path_first + os.pathsep + env["PATH"]
    env.update(extra)
    return env


def configure_commands(source, goal):
    """The cmake configure commands that `make goal` would run, each with
    the settings it makes: its preset's (CMakePresets.json), then its own."""
    r = subprocess.run(["make", "-n", "-C", source, goal, "BUILD=/nonexistent/build"], env=make_env(),
                       capture_output=True, text=True)
    check(r.returncode == 0, "make -n %s: %s" % (goal, r.stderr))
    with open(os.path.join(source, "CMakePresets.json")) as f:
        presets = {p["name"]: p for p in json.load(f)["configurePresets"]}

    def preset_settings(name):
        preset = presets[name]
        settings = {}
        parents = preset.get("inherits", [])
        for parent in [parents] if isinstance(parents, str) else parents:
            settings.update(preset_settings(parent))
        settings.update(preset.get("cacheVariables", {}))
        return settings
    commands = []
    for command in r.stdout.replace("\\\n", " ").splitlines():
        preset = re.search(r"\bcmake --preset (\S+)", command)
        if not preset and not re.search(r"\bcmake -S ", command):
            continue
        settings = preset_settings(preset.group(1)) if preset else {}
        settings.update(re.findall(r"-D([A-Za-z_]+)=(\S*)", command))
        commands.append((command, settings))
    return commands


def test_make_settings(source):
    # Our own checks turn warnings into errors in every build they make;
    # whatever builds for everyone else leaves CMake's default, off.
    checks = configure_commands(source, "test")
    # build, the sanitizer build, the test-mode build, the Windows build and
    # the browser build.
    check(len(checks) == 5, "make test configures %d builds, not 5" % len(checks))
    for command, settings in checks:
        check(settings.get("DUDOVADO_WERROR") == "ON", "make test configures without DUDOVADO_WERROR=ON: " + command)
    for goal in ("build", "install", "package", "windows", "web"):
        commands = configure_commands(source, goal)
        check(len(commands) == 1, "make %s configures %d builds, not 1" % (goal, len(commands)))
        for command, settings in commands:
            check("DUDOVADO_WERROR" not in settings, "make %s sets DUDOVADO_WERROR: %s" % (goal, command))
    finish()


def stand_ins(work, record, missing):
    """A folder of stand-ins for the package manager and sudo, which record
    their calls, and for dpkg-query, which reports the packages in missing
    as not installed."""
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir)
    for tool in ("apt-get", "apt", "sudo"):
        with open(os.path.join(bin_dir, tool), "w") as f:
            f.write('#!/bin/sh\necho "%s $*" >> "%s"\nexit 1\n' % (tool, record))
    with open(os.path.join(bin_dir, "dpkg-query"), "w") as f:
        f.write('#!/bin/sh\nfor last; do :; done\nfor p in %s; do [ "$last" = "$p" ] && exit 1; done\n'
                'exec %s "$@"\n' % (missing, shutil.which("dpkg-query")))
    for name in os.listdir(bin_dir):
        os.chmod(os.path.join(bin_dir, name), 0o755)
    return bin_dir


def test_make_install(source, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    record = os.path.join(work, "calls")

    # Missing test tools do not matter to make install; it installs no
    # package either way. The directories are those a packager might pick:
    # relative to the prefix, and one absolute.
    bin_dir = stand_ins(os.path.join(work, "tools-missing"), record, "valgrind lintian xvfb libgtest-dev")
    stage = os.path.join(work, "stage")
    build = os.path.join(work, "build")
    prefix = "/opt/dudovado"
    redirected = ["-DDUDOVADO_INSTALL_GAMESDIR=bin", "-DDUDOVADO_INSTALL_GAMELIBDIR=libexec/dudovado",
                  "-DDUDOVADO_INSTALL_GAMEDATADIR=/srv/dudovado", "-DCMAKE_INSTALL_DATADIR=data",
                  "-DCMAKE_INSTALL_MANDIR=man"]
    r = subprocess.run(["make", "-C", source, "install", "BUILD=" + build, "DESTDIR=" + stage, "PREFIX=" + prefix,
                        "JOBS=4", "CMAKE_FLAGS=" + " ".join(redirected)],
                       env=make_env(bin_dir), capture_output=True, text=True, timeout=900)
    check(r.returncode == 0, "make install failed: %s" % r.stderr[-3000:])
    check(not os.path.exists(record), "make install ran %s" % (open(record).read() if os.path.exists(record) else ""))

    top = stage + prefix
    expected = {top + "/bin/dudovado", top + "/bin/dudovado-solve", top + "/libexec/dudovado/dudovado",
                stage + "/srv/dudovado/backgr.tga", top + "/data/applications/dudovado.desktop",
                top + "/data/metainfo/io.github.dudovado.dozuruv.metainfo.xml",
                top + "/data/icons/hicolor/scalable/apps/dudovado.svg",
                top + "/man/man6/dudovado.6", top + "/man/man6/dudovado-solve.6",
                *(top + "/data/icons/hicolor/%dx%d/apps/dudovado.png" % (s, s) for s in ICON_SIZES)}
    found = {os.path.join(stage, p) for p, m in files_under(stage).items() if not stat.S_ISDIR(m)}
    check(found == expected, "installed files differ: missing %s, unexpected %s"
          % (sorted(expected - found), sorted(found - expected)))
    if (top + "/man/man6/dudovado.6") in found:
        page = open(top + "/man/man6/dudovado.6").read()
        for path in ("/srv/dudovado/backgr.tga", prefix + "/libexec/dudovado/dudovado"):
            check(path in page, "the manual page does not name " + path)

    # The launcher finds the game (which, without a display, ends at once
    # with exit code 0) and links in the picture.
    if (top + "/bin/dudovado") in found:
        data = os.path.join(work, "data")
        r = run([top + "/bin/dudovado"], base_env(os.path.join(work, "home"), data), work)
        check(r.returncode == 0, "the redirected launcher: exit code %d (%s)" % (r.returncode, r.stderr))
        link = os.path.join(data, "dudovado", "backgr.tga")
        check(os.path.islink(link) and os.readlink(link) == stage + "/srv/dudovado/backgr.tga",
              "the redirected launcher did not link the picture")

    # A configure with CMake's defaults makes no warning an error.
    commands = os.path.join(build, "compile_commands.json")
    check(os.path.exists(commands), "make install configured no build")
    if os.path.exists(commands):
        check("-Werror" not in open(commands).read(), "the default configure builds with -Werror")

    # A package the build needs is named with the way to get it, and
    # still nothing is installed.
    bin_dir = stand_ins(os.path.join(work, "sdl-missing"), record, "libsdl2-dev")
    build = os.path.join(work, "build-without-sdl")
    r = subprocess.run(["make", "-C", source, "install", "BUILD=" + build, "DESTDIR=" + stage, "PREFIX=" + prefix],
                       env=make_env(bin_dir), capture_output=True, text=True, timeout=300)
    check(r.returncode != 0, "make install went on without libsdl2-dev")
    check("missing packages: libsdl2-dev\n" in r.stderr and "make deps" in r.stderr,
          "make install does not say what is missing and how to get it: %r" % r.stderr)
    check(not os.path.exists(build), "make install configured a build without libsdl2-dev")
    check(not os.path.exists(record), "make install ran %s" % (open(record).read() if os.path.exists(record) else ""))
    shutil.rmtree(work)
    finish()


def readelf(*args):
    return subprocess.run(["readelf", "-W"] + list(args), capture_output=True, text=True, check=True).stdout


def test_package(source, package_build, destdir, version):
    r = subprocess.run(["make", "-C", source, "package", "PACKAGE_BUILD=" + package_build, "JOBS=4"],
                       env=make_env(), capture_output=True, text=True, timeout=900)
    check(r.returncode == 0, "make package failed: %s" % r.stderr[-3000:])
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
    deb = os.path.join(package_build, "dudovado_%s_%s.deb" % (version, arch))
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
    # The install tree, with what the package adds.
    expected = {path: stat.filemode(mode) for path, mode in files_under(destdir).items()}
    for page in MAN_PAGES:
        expected[page + ".gz"] = expected.pop(page, "missing")
    for folder in (PREFIX + "/share/doc", PREFIX + "/share/doc/dudovado"):
        expected[folder] = "drwxr-xr-x"
    for path in PACKAGE_DOCS:
        expected[path] = "-rw-r--r--"
    in_deb.pop("usr", None)
    expected.pop("usr", None)
    check(in_deb == expected, "package and install tree differ: only in the package %s, only in the tree %s"
          % (sorted(set(in_deb.items()) - set(expected.items())), sorted(set(expected.items()) - set(in_deb.items()))))

    control = subprocess.run(["dpkg-deb", "-f", deb], capture_output=True, text=True, check=True).stdout
    for field in ("Package: dudovado", "Version: " + version, "Section: games", "Maintainer: "):
        check(field in control, "control lacks " + field)
    depends = re.search("^Depends: (.*)$", control, re.M)
    for need in ("fonts-comic-neue", "libsdl2-2.0-0 (>= 2.0.22)", "libc6"):
        check(depends and need in depends.group(1), "Depends lacks " + need)

    unpacked = tempfile.mkdtemp(prefix="deb-")
    subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
    # Debian wants compressed pages and changelog without a name or a time
    # in the header, so that a rebuild gives the same bytes.
    for path in [page + ".gz" for page in MAN_PAGES] + [PREFIX + "/share/doc/dudovado/changelog.gz"]:
        full = os.path.join(unpacked, path)
        if os.path.exists(full):
            with open(full, "rb") as f:
                head = f.read(10)
            check(head[:3] == b"\x1f\x8b\x08", path + " is not gzip")
            check(head[3] & 0x08 == 0 and head[4:8] == b"\0\0\0\0", path + " keeps a name or a time")
    # Built with the distribution's hardening: bound at start-up, position
    # independent, fortified calls; and stripped as Debian strips.
    for program in (GAME, PREFIX + "/games/dudovado-solve"):
        full = os.path.join(unpacked, program)
        flags = [line.strip() for line in readelf("-d", full).splitlines() if re.search(r"\(FLAGS(_1)?\)", line)]
        print("%s: %s" % (program, "; ".join(flags)))
        check(any("BIND_NOW" in f for f in flags), program + " is not linked with -z now")
        check(any(re.search(r"FLAGS_1\).*\bNOW\b.*\bPIE\b", f) for f in flags), program + " is not NOW PIE")
        fortified = sorted(set(re.findall(r"\b(__\w+_chk)@", readelf("--dyn-syms", full))) - {"__stack_chk_fail"})
        print("%s: %s" % (program, " ".join(fortified)))
        check(fortified, program + " calls no fortified function")
        sections = readelf("-S", full)
        check(".comment" not in sections, program + " keeps its .comment section")
        check(".symtab" not in sections, program + " keeps its symbol table")
    shutil.rmtree(unpacked)

    r = subprocess.run(["lintian", "-I", "--pedantic", deb], capture_output=True, text=True)
    print(r.stdout, end="")
    tags = r.stdout.splitlines()
    check(not [t for t in tags if t.startswith("E:")], "lintian reports errors")
    check(not [t for t in tags if "hardening" in t], "lintian reports hardening tags")
    finish()


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    {"tree": test_tree, "launcher": test_launcher, "launcher-full": test_launcher_full, "game": test_game,
     "desktop": test_desktop, "appstream": test_appstream, "man": test_man, "make-settings": test_make_settings,
     "make-install": test_make_install, "package": test_package}[mode](*args)


if __name__ == "__main__":
    main()
