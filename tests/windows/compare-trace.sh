#!/bin/sh
# compare-trace.sh LINUX_PROGRAM WINDOWS_PROGRAM PUZZLE WORK: runs the test
# mode's traced solve of PUZZLE (as test.zmb) with both programs, each in a
# folder of its own, the Windows one under Wine, and compares the traces
# byte for byte.
set -eu
linux=$1 windows=$2 puzzle=$3 work=$4
rm -rf "$work"
mkdir -p "$work/linux" "$work/windows"
for side in linux windows; do
    cp "$puzzle" "$work/$side/test.zmb"
done
(cd "$work/linux" && "$linux")
(cd "$work/windows" && wine "$windows")
for side in linux windows; do
    [ -s "$work/$side/test_solver.txt" ] || { echo "no trace from the $side program"; exit 1; }
done
cmp "$work/linux/test_solver.txt" "$work/windows/test_solver.txt"
echo "traces equal: $(wc -c <"$work/linux/test_solver.txt") bytes"
