#!/bin/sh
# The test-mode game under valgrind's memcheck: each case solves its
# test.zmb (or, without one, the generated puzzle) and writes the trace.
# Any memory error, and any block still allocated at the end, reachable or
# not, fails the run.
# usage: run-memcheck.sh <dudovado built with DUDOVADO_TEST_MODE and DUDOVADO_TRACE>
set -eu

game=$(realpath "$1")
data=$(realpath "$(dirname "$0")/../solver/data")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
check() {
    name=$1
    input=$2
    dir=$work/$name
    mkdir -p "$dir"
    [ -n "$input" ] && cp "$input" "$dir/test.zmb"
    status=0
    (cd "$dir" && env -u DISPLAY valgrind --quiet --error-exitcode=99 --leak-check=full \
        --show-leak-kinds=all --errors-for-leak-kinds=all --track-origins=yes "$game") || status=$?
    # Test mode ends with exit code 0; 99 is memcheck's.
    if [ "$status" -ne 0 ]; then
        echo "memcheck $name: exit code $status"
        failed=1
    elif [ ! -s "$dir/test_solver.txt" ] || [ ! -s "$dir/generated.zmb" ]; then
        echo "memcheck $name: the solve left no trace or no generated puzzle"
        failed=1
    else
        echo "memcheck $name: clean"
    fi
}

check solved-black-and-white "$data/trace_bw.zmb"
check unsolved "$data/bw_unsolved.zmb"
check refused-file "$data/rejected.zmb"
check colour-clues-read-as-black-and-white "$data/colour_solved.czmb"
check generated-puzzle ""
exit $failed
