#!/bin/sh
# Starts Xorg with the dummy driver (xorg-dummy.conf) on a free display and
# records "display pid" in $1, as start-xvfb.sh does. Xorg needs root here;
# for anyone else nothing is recorded and the tests that need it skip.
set -eu
out=$1
here=$(dirname "$0")
rm -f "$out"
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: no Xorg with the dummy driver"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/conf.d"
Xorg -config "$(realpath "$here/xorg-dummy.conf")" -configdir "$work/conf.d" -noreset -nolisten tcp \
    -logfile "$work/log" -novtswitch -sharevts -displayfd 3 3>"$work/number" >/dev/null 2>&1 &
pid=$!
i=0
while ! grep -q . "$work/number"; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 $pid 2>/dev/null; then
        echo "Xorg did not start:" >&2
        tail -n 20 "$work/log" >&2 || true
        exit 1
    fi
    sleep 0.1
done
n=$(head -n 1 "$work/number")
echo ":$n $pid" > "$out"
echo "Xorg (dummy driver) on :$n (pid $pid)"
