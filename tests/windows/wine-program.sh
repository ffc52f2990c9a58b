#!/bin/sh
# wine-program.sh ARGS...: runs the Windows program $DUDOVADO_WINE_PROGRAM
# under Wine with ARGS, passing on its exit code and its standard output and
# error with CR LF turned into LF, so that a test written for the Linux
# program can check it as it is.
set -u
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
wine "$DUDOVADO_WINE_PROGRAM" "$@" >"$scratch/out" 2>"$scratch/err"
code=$?
sed 's/\r$//' "$scratch/out"
sed 's/\r$//' "$scratch/err" >&2
exit $code
