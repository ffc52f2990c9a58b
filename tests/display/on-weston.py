#!/usr/bin/env python3
"""Runs a test program natively on a private weston nested in an Xvfb of
its own: the program gets the compositor's Wayland display and no X
display, so that SDL can only speak Wayland, and DUDOVADO_SCREEN_DISPLAY
names the outer X screen, where the test reads what the player sees.
Only listing tests (discovery at build time), the program runs as it is.
The output is 1920 x 1080 unless DUDOVADO_WESTON_SIZE says otherwise.

Usage: on-weston.py PROGRAM [ARGS...]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop  # noqa: E402


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    size, command = os.environ.get("DUDOVADO_WESTON_SIZE", "1920x1080"), sys.argv[1:]
    if any(a.startswith("--gtest_list_tests") for a in command):
        return subprocess.run(command).returncode
    desktop.stop_on_sigterm()
    compositor = desktop.Weston(size).start()
    try:
        env = compositor.wayland_env()
        env["DUDOVADO_SCREEN_DISPLAY"] = compositor.outer.display
        return subprocess.run(command, env=env).returncode
    finally:
        compositor.stop()


if __name__ == "__main__":
    sys.exit(main())
