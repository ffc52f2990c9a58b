#!/bin/sh
# Runs the frame benchmark on private Xvfb displays (Mesa's software
# renderer) of 800 x 600, 1920 x 1080 and 3840 x 2160, three times each, so
# the figures show their spread. On the large screens the frame is drawn at
# the picture's own size (sharp) and, for comparison, at 800 x 600 and
# stretched.
# Usage: bench/frame/run-frame-bench.sh [BUILD_DIR] [FRAMES]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
frames=${2:-300}
bench=$build/bench/frame/dudovado-frame-bench
[ -x "$bench" ] || { echo "missing $bench: build first" >&2; exit 1; }
display_file=$(mktemp)
trap '"$root/tests/display/stop-xvfb.sh" "$display_file" >/dev/null' EXIT INT TERM
for size in 800x600 1920x1080 3840x2160; do
    "$root/tests/display/start-xvfb.sh" "$display_file" "$size" >/dev/null
    read -r display pid < "$display_file"
    modes=""
    [ "$size" = 800x600 ] || modes="--stretched"
    for mode in "" $modes; do
        for run in 1 2 3; do
            echo "run $run, $size ${mode:-sharp}"
            DISPLAY="$display" "$bench" $mode "$frames"
        done
    done
    "$root/tests/display/stop-xvfb.sh" "$display_file" >/dev/null
done
