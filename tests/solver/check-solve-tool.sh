#!/bin/sh
# check-solve-tool.sh TOOL DATA_DIR NAME EXPECTED_EXIT
# Runs TOOL on DATA_DIR/NAME.zmb (or .czmb) and compares its exit code and
# standard output with DATA_DIR/NAME.out; a failing run must print exactly
# one line on standard error and nothing on standard output.
tool=$1 data=$2 name=$3 expected=$4
file=$data/$name.zmb
[ -f "$data/$name.czmb" ] && file=$data/$name.czmb
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$tool" "$file" >"$out" 2>"$err"
code=$?
if [ "$code" != "$expected" ]; then
    echo "exit code $code, expected $expected"; cat "$err"; exit 1
fi
if [ "$expected" = 2 ]; then
    [ -s "$out" ] && { echo "unexpected output:"; cat "$out"; exit 1; }
    [ "$(wc -l <"$err")" = 1 ] || { echo "expected one line on stderr:"; cat "$err"; exit 1; }
    exit 0
fi
[ -s "$err" ] && { echo "unexpected stderr:"; cat "$err"; exit 1; }
diff -u "$data/$name.out" "$out"
