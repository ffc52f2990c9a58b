#!/bin/sh
# Runs the frame benchmark on private Xvfb displays (Mesa's software
# renderer) of 800 x 600 and of 1920 x 1080, where the frame is stretched
# over the screen, three times each, so the figures show their spread.
# Usage: bench/frame/run-frame-bench.sh [BUILD_DIR] [FRAMES]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bench=$build/bench/frame/dudovado-frame-bench
[ -x "$bench" ] || { echo "missing $bench: build first" >&2; exit 1; }
display_file=$(mktemp)
trap '"$root/tests/display/stop-xvfb.sh" "$display_file" >/dev/null' EXIT INT TERM
for size in 800x600 1920x1080; do
    "$root/tests/display/start-xvfb.sh" "$display_file" "$size" >/dev/null
    read -r display pid < "$display_file"
    for run in 1 2 3; do
        echo "run $run, $size"
        DISPLAY="$display" "$bench" "${2:-500}"
    done
    "$root/tests/display/stop-xvfb.sh" "$display_file" >/dev/null
done
