#!/bin/sh
# wine-prefix.sh start|stop PREFIX: makes a fresh Wine prefix (the first
# start of Wine in it takes some seconds, so the tests share it), or ends
# its Wine server and removes it.
set -eu
# No menu entries of the desktop for what is installed in the prefix: Wine
# would write them into the home folder.
export WINEPREFIX=$2 WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
case $1 in
start)
    rm -rf "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    # wineboot returns before the prefix is complete.
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || { echo "no Wine prefix in $WINEPREFIX" >&2; exit 1; }
    ;;
stop)
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    ;;
*)
    echo "usage: wine-prefix.sh start|stop PREFIX" >&2
    exit 2
    ;;
esac
