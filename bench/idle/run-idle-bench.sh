#!/bin/sh
# Runs the idle benchmark on a private Xvfb screen (Mesa's software
# renderer), in a scratch folder with the generated background picture:
# RUNS starts measured to the first frame, then one game measured idle on
# the puzzle view, during one scripted round of play, and, with --play, over
# a long play of that many minutes.
# Usage: bench/idle/run-idle-bench.sh [BUILD_DIR] [--size WxH] [--runs N] [--idle SECONDS] [--play MINUTES]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build
case ${1:-} in -*|'') ;; *) build=$1; shift ;; esac
build=$(cd "$build" && pwd)
size=1920x1080
runs=7
idle=10
play=0
while [ $# -gt 0 ]; do
    case $1 in
    --size) size=$2 ;;
    --runs) runs=$2 ;;
    --idle) idle=$2 ;;
    --play) play=$2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
bench=$build/bench/idle/dudovado-idle-bench
for f in "$bench" "$build/tools/make-background"; do
    [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done
command -v xdotool >/dev/null || { echo "needs xdotool" >&2; exit 1; }

work=$(mktemp -d)
trap '"$root/tests/display/stop-xvfb.sh" "$work/display" >/dev/null; rm -rf "$work"' EXIT INT TERM
"$root/tests/display/start-xvfb.sh" "$work/display" "$size" >/dev/null
read -r display pid < "$work/display"
export DISPLAY="$display"
"$build/tools/make-background" "$work/backgr.tga"
cd "$work"

echo "screen $size, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
i=0
while [ $i -lt "$runs" ]; do
    i=$((i + 1))
    rm -f generated.zmb generated.czmb
    "$bench" --launched "$(date +%s%N)" --startup-only | sed -n 's/^start to first frame *//p'
done > startups
sort -n startups | awk '{ t[NR] = $1 } END {
    printf "start to first frame, %d runs: median %.0f ms (%.0f-%.0f)\n", NR, t[int((NR + 1) / 2)], t[1], t[NR] }'
"$bench" --launched "$(date +%s%N)" --idle "$idle" --play "$play"
