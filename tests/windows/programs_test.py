#!/usr/bin/env python3
"""What Explorer and the loader see in the two Windows programs: the game
is a GUI program, the solver tool a console one; both link system DLLs
only (no DLL of ours ships), and carry an icon, version information with
the project's version, and a manifest declaring per-monitor DPI awareness
(v2).

Usage: programs_test.py OBJDUMP GAME SOLVE_TOOL VERSION
"""
import re
import subprocess
import sys

SYSTEM_DLLS = {"advapi32.dll", "gdi32.dll", "glu32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
               "ole32.dll", "oleaut32.dll", "opengl32.dll", "setupapi.dll", "shell32.dll", "user32.dll",
               "version.dll", "winmm.dll"}
# Resource types: icon, icon group, version information, manifest.
RESOURCE_TYPES = {3: "icon", 14: "icon group", 16: "version information", 24: "manifest"}

failures = []


def check(ok, text):
    if not ok:
        failures.append(text)
        print("FAIL:", text)


def examine(objdump, program, subsystem, description, version):
    headers = subprocess.run([objdump, "-p", program], check=True, capture_output=True, text=True).stdout
    found = re.search(r"^Subsystem\s+\S+\s+\((.*)\)", headers, re.M)
    check(found and found.group(1) == subsystem, "%s: subsystem %s, not %s"
          % (program, found.group(1) if found else None, subsystem))
    dlls = {d.lower() for d in re.findall(r"DLL Name: (\S+)", headers)}
    check(dlls and dlls <= SYSTEM_DLLS, "%s links DLLs beyond the system's: %s" % (program, sorted(dlls - SYSTEM_DLLS)))
    # The top level of the resource tree lists its types.
    tree = headers.split("The .rsrc Resource Directory section:", 1)
    check(len(tree) == 2, "%s has no resources" % program)
    types = {int(t, 16) for t in re.findall(r"^[0-9a-f]{3}   Entry: ID: 0x([0-9a-f]+)", tree[-1], re.M)}
    for number, name in RESOURCE_TYPES.items():
        check(number in types, "%s has no %s" % (program, name))

    with open(program, "rb") as f:
        data = f.read()
    wide = lambda s: s.encode("utf-16-le")
    for key, value in (("FileVersion", version), ("ProductVersion", version), ("ProductName", "Dudovado Dozuruv"),
                       ("FileDescription", description)):
        # A version string entry: the key, padding, then the value.
        check(re.search(re.escape(wide(key)) + b"(\0\0)+" + re.escape(wide(value)) + b"\0\0", data),
              "%s: %s is not %r" % (program, key, value))
    check(b"<dpiAwareness" in data and b"PerMonitorV2" in data, "%s declares no per-monitor v2 DPI awareness" % program)


def main():
    objdump, game, tool, version = sys.argv[1:5]
    examine(objdump, game, "Windows GUI", "Dudovado Dozuruv", version)
    examine(objdump, tool, "Windows CUI", "Dudovado Dozuruv puzzle solver", version)
    if failures:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
