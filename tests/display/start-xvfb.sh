#!/bin/sh
# Starts an Xvfb server on a free display and records "display pid" in $1.
# $2 is the screen size, 800x600 unless given.
# The server picks the display number itself and reports it, so servers
# started at the same moment never share one.
set -eu
out=$1
size=${2:-800x600}
number=$(mktemp)
trap 'rm -f "$number"' EXIT
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
pid=$!
i=0
while ! grep -q . "$number"; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 $pid 2>/dev/null; then
        echo "Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.1
done
n=$(head -n 1 "$number")
echo ":$n $pid" > "$out"
echo "Xvfb $size on :$n (pid $pid)"
