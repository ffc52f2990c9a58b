#!/bin/sh
# check-solve-tool.sh TOOL DATA_DIR NAME EXPECTED_EXIT [VERSION]
# Runs TOOL on DATA_DIR/NAME.zmb (or .czmb) and compares its exit code and
# standard output with DATA_DIR/NAME.out; a failing run must print exactly
# one line on standard error and nothing on standard output.
# Some names stand for files made here in a scratch folder instead: odd
# files in a puzzle file's place, files at the byte limit, files and
# folders named in other scripts, and calls without a file. Every run is bounded in time, so a tool that waits on a
# FIFO fails instead of hanging.
tool=$1 data=$2 name=$3 expected=$4 version=$5
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out=$scratch/out err=$scratch/err

# The byte limit, as the tool's help states it.
limit() {
    "$tool" --help | sed -n 's/.*longer than \([0-9]*\) bytes.*/\1/p' | head -n 1
}

# DATA_DIR/bw_solved.zmb padded with spaces up to $1 bytes in all.
padded() {
    cp "$data/bw_solved.zmb" "$scratch/padded.zmb"
    pad=$(($1 - $(wc -c <"$data/bw_solved.zmb")))
    head -c "$pad" /dev/zero | tr '\0' ' ' >>"$scratch/padded.zmb"
    echo "$scratch/padded.zmb"
}

message="is not a puzzle file the game accepts"
expected_out=$data/$name.out
set --
case $name in
fifo)
    mkfifo "$scratch/pipe.zmb"
    set -- "$scratch/pipe.zmb"
    message="cannot open" ;;
dev_zero)
    ln -s /dev/zero "$scratch/zero.zmb"
    set -- "$scratch/zero.zmb"
    message="cannot open" ;;
dev_full)
    ln -s /dev/full "$scratch/full.czmb"
    set -- "$scratch/full.czmb"
    message="cannot open" ;;
folder)
    mkdir "$scratch/folder.zmb"
    set -- "$scratch/folder.zmb"
    message="cannot open" ;;
missing)
    set -- "$scratch/missing.zmb"
    message="cannot open" ;;
cyrillic_file)
    cp "$data/bw_solved.zmb" "$scratch/Игры.zmb"
    set -- "$scratch/Игры.zmb"
    expected_out=$data/bw_solved.out ;;
japanese_folder)
    mkdir "$scratch/ゲーム"
    cp "$data/colour_solved.czmb" "$scratch/ゲーム/パズル.czmb"
    set -- "$scratch/ゲーム/パズル.czmb"
    expected_out=$data/colour_solved.out ;;
named_missing)
    # The message names the file as it was given.
    mkdir "$scratch/Игры"
    set -- "$scratch/Игры/ゲーム.zmb"
    message="dudovado-solve: cannot open $scratch/Игры/ゲーム.zmb" ;;
under_limit)
    n=$(limit)
    [ -n "$n" ] || { echo "no byte limit in --help"; exit 1; }
    set -- "$(padded "$n")"
    expected_out=$data/bw_solved.out ;;
over_limit)
    n=$(limit)
    [ -n "$n" ] || { echo "no byte limit in --help"; exit 1; }
    set -- "$(padded $((n + 1)))" ;;
no_file)
    message="usage:" ;;
two_files)
    set -- "$data/bw_solved.zmb" "$data/bw_solved.zmb"
    message="usage:" ;;
unknown_option)
    set -- --solve
    message="usage:" ;;
help)
    set -- --help ;;
version)
    set -- --version
    printf 'dudovado-solve %s\n' "$version" >"$scratch/version.out"
    expected_out=$scratch/version.out ;;
*)
    file=$data/$name.zmb
    [ -f "$data/$name.czmb" ] && file=$data/$name.czmb
    set -- "$file" ;;
esac

timeout 20 "$tool" "$@" >"$out" 2>"$err"
code=$?
if [ "$code" != "$expected" ]; then
    echo "exit code $code, expected $expected"; cat "$err"; exit 1
fi
if [ "$expected" = 2 ]; then
    [ -s "$out" ] && { echo "unexpected output:"; cat "$out"; exit 1; }
    [ "$(wc -l <"$err")" = 1 ] || { echo "expected one line on stderr:"; cat "$err"; exit 1; }
    grep -qF -- "$message" "$err" || { echo "expected \"$message\" on stderr:"; cat "$err"; exit 1; }
    exit 0
fi
[ -s "$err" ] && { echo "unexpected stderr:"; cat "$err"; exit 1; }
if [ "$name" = help ]; then
    # Every last line and every exit code the tool can give.
    for line in "solved" "not solved" "contradiction" "0  solved" "1  not solved" "2  FILE cannot be opened" \
        "3  contradiction"; do
        grep -qF -- "$line" "$out" || { echo "help lacks \"$line\":"; cat "$out"; exit 1; }
    done
    exit 0
fi
diff -u "$expected_out" "$out"
