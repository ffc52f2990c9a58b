#!/bin/sh
# Starts an Xvfb server on a free display and records "display pid" in $1.
set -eu
out=$1
n=91
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do
    n=$((n + 1))
done
Xvfb ":$n" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
pid=$!
i=0
while [ ! -e "/tmp/.X11-unix/X$n" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 $pid 2>/dev/null; then
        echo "Xvfb did not start on :$n" >&2
        exit 1
    fi
    sleep 0.1
done
echo ":$n $pid" > "$out"
echo "Xvfb on :$n (pid $pid)"
