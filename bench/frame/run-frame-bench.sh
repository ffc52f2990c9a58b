#!/bin/sh
# Runs the frame benchmark on a private Xvfb display (Mesa's software
# renderer), three times, so the start-up figure shows its spread.
# Usage: bench/frame/run-frame-bench.sh [BUILD_DIR] [FRAMES]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bench=$build/bench/frame/dudovado-frame-bench
[ -x "$bench" ] || { echo "missing $bench: build first" >&2; exit 1; }
display_file=$(mktemp)
trap '"$root/tests/display/stop-xvfb.sh" "$display_file" >/dev/null' EXIT INT TERM
"$root/tests/display/start-xvfb.sh" "$display_file" >/dev/null
read -r display pid < "$display_file"
for run in 1 2 3; do
    echo "run $run"
    DISPLAY="$display" "$bench" "${2:-500}"
done
