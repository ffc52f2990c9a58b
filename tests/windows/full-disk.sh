#!/bin/sh
# full-disk.sh TEST_EXE WORK: runs "TEST_EXE full" under Wine with its
# current folder on a tmpfs of 64 KiB, in a mount namespace of its own
# (root needs only that; anyone else also a user namespace), where the
# mount vanishes with it. Wine opens files in its server, so the server of
# a fresh prefix starts inside the namespace, where the tmpfs is seen.
set -eu
exe=$1 work=$2
rm -rf "$work"
mkdir -p "$work/disk"
if [ "$(id -u)" -eq 0 ]; then
    private="unshare --mount --propagation private"
else
    private="unshare --map-root-user --mount"
fi
# shellcheck disable=SC2016,SC2086
$private sh -c '
    set -u
    mount -t tmpfs -o size=64k tmpfs "$1/disk" || exit 1
    export WINEPREFIX="$1/prefix" WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
    wineboot --init >/dev/null 2>&1
    cd "$1/disk"
    wine "$2" full
    code=$?
    wineserver -k
    exit $code
' sh "$work" "$exe"
code=$?
rm -rf "$work"
exit $code
