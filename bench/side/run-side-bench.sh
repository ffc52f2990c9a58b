#!/bin/sh
# The game beside a peer (Pattern of sgt-puzzles, when installed) and beside
# the floor of its own stack (dudovado-bare-window: SDL2 and a GL context,
# full screen, one clear, one swap), measured alike by dudovado-screen-probe
# in one interleaved run: on one Xvfb with openbox and a private session bus
# per screen size, the programs take turns, start after start, so that all
# meet the same machine. Figures: launch to the window mapped and to the
# whole first picture (the screen still for a second), click to the painted
# cell (the game paints at the release, Pattern at the press), CPU of all
# threads per click, and memory 3 s after the start and after MINUTES of
# clicks. The bare window changes its grey at each release: its clicks are
# the floor of a click's time to the screen.
# Then the same starts and clicks natively on Wayland: weston nested in an
# Xvfb of each size of --wayland-sizes, the programs started with no X
# display, the probe reading and clicking weston's output on the outer
# screen ("-" for none). There the game runs a second time as "offered":
# with dudovado-egl-offer preloaded, which offers the buffer age and the
# damage with the swap that Mesa's software rasteriser does not offer on
# Wayland, so that the click's cost is seen where a driver offers them. On
# X11 the game runs a second time as "whole", with dudovado-whole-present
# preloaded, which hides GLX_MESA_copy_sub_buffer: every click presented
# whole, as where the GL is not Mesa's.
# --baseline adds another build of the game to every round (an older
# commit's, say), as another column.
# --figures keeps each screen's raw figures in that folder.
# Usage: bench/side/run-side-bench.sh [BUILD_DIR] [--game BINARY] [--baseline BINARY]
#        [--sizes "800x600 1920x1080"] [--wayland-sizes "1920x1080"] [--runs N] [--clicks N]
#        [--minutes M] [--figures DIR]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build
case ${1:-} in -*|'') ;; *) build=$1; shift ;; esac
build=$(cd "$build" && pwd)
game=$build/shell/dudovado
baseline=
keep=
sizes="800x600 1920x1080"
wayland_sizes=1920x1080
runs=9
clicks=20
minutes=2
while [ $# -gt 0 ]; do
    case $1 in
    --game) game=$(realpath "$2") ;;
    --baseline) baseline=$(realpath "$2") ;;
    --figures) mkdir -p "$2" && keep=$(realpath "$2") ;;
    --sizes) sizes=$2 ;;
    --wayland-sizes) wayland_sizes=$2 ;;
    --runs) runs=$2 ;;
    --clicks) clicks=$2 ;;
    --minutes) minutes=$2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
probe=$build/bench/side/dudovado-screen-probe
bare=$build/bench/side/dudovado-bare-window
offer=$build/bench/side/libdudovado-egl-offer.so
whole=$build/bench/side/libdudovado-whole-present.so
for f in "$probe" "$bare" "$offer" "$whole" "$game" "$build/tools/make-background"; do
    [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 1; }
done
for tool in openbox dbus-run-session xprop xdotool xwininfo weston; do
    command -v $tool >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
peer=$(command -v sgt-pattern || command -v pattern || true)
[ -x /usr/games/sgt-pattern ] && peer=/usr/games/sgt-pattern

# One private session bus for the whole run, as a desktop session has.
if [ -z "${DUDOVADO_SIDE_BUS:-}" ]; then
    DUDOVADO_SIDE_BUS=1 exec dbus-run-session -- "$0" "$build" --game "$game" ${baseline:+--baseline "$baseline"} ${keep:+--figures "$keep"} --sizes "$sizes" \
        --wayland-sizes "$wayland_sizes" --runs "$runs" --clicks "$clicks" --minutes "$minutes"
fi

work=$(mktemp -d)
wm=
compositor=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$compositor" ] && kill "$compositor" 2>/dev/null
    "$root/tests/display/stop-xvfb.sh" "$work/display" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
"$build/tools/make-background" "$work/backgr.tga" >/dev/null
cd "$work"

# The game's window pixel (x, y) on the screen, where its 4:3 picture is
# centred (as bench/idle/play.sh places it).
game_point() {
    w=${1%x*}
    h=${1#*x}
    if [ $((w * 600)) -ge $((h * 800)) ]; then
        ph=$h
        pw=$(((2 * h * 800 + 600) / 1200))
    else
        pw=$w
        ph=$(((2 * w * 600 + 800) / 1600))
    fi
    echo "$(((w - pw) / 2 + (2 * $2 + 1) * pw / 1600)),$(((h - ph) / 2 + (2 * $3 + 1) * ph / 1200))"
}

# probe NAME OPTIONS...: one measured run; its figures as "NAME key value".
probe() {
    name=$1
    shift
    rm -f generated.zmb generated.czmb
    "$probe" "$@" 2>>"$work/stderr" | sed "s/^/$name /" >> figures
}

# Median and range of one figure over the runs, from "NAME key value..." lines.
spread() {
    awk -v name="$1" -v key="$2" -v scale="${3:-1}" '$1 == name && $2 == key && $3 >= 0 { v[++n] = $3 / scale }
        END {
            if (n == 0) { printf "-"; exit }
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
            m = v[int((n + 1) / 2)]
            if (v[1] == v[n]) printf "%.4g", m; else printf "%.4g (%.4g–%.4g)", m, v[1], v[n]
        }' figures
}

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "game: $game"
[ -n "$baseline" ] && echo "baseline: $baseline"
echo "peer: ${peer:-not installed}"

# The screen of this size: an Xvfb, and on it openbox (x11) or weston's
# output window, whose clients are started with no X display (wayland).
start_screen() {
    "$root/tests/display/start-xvfb.sh" "$work/display" "$1" >/dev/null
    read -r display pid < "$work/display"
    export DISPLAY="$display"
    launch=
    if [ "$2" = x11 ]; then
        openbox --sm-disable >/dev/null 2>&1 &
        wm=$!
        i=0
        until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q WINDOW; do
            i=$((i + 1))
            [ $i -lt 100 ] || { echo "openbox did not start" >&2; exit 1; }
            sleep 0.1
        done
        return
    fi
    mkdir -p -m 700 "$work/runtime"
    # Without --idle-time=0 weston dims its screen after five minutes.
    XDG_RUNTIME_DIR=$work/runtime weston --backend=x11-backend.so --no-config --idle-time=0 \
        --socket=dudovado-side --width="${1%x*}" --height="${1#*x}" >"$work/weston.log" 2>&1 &
    compositor=$!
    i=0
    until [ -S "$work/runtime/dudovado-side" ] && xwininfo -root -children 2>/dev/null | grep -q '"Weston Compositor'; do
        i=$((i + 1))
        [ $i -lt 100 ] || { echo "weston did not start" >&2; cat "$work/weston.log" >&2; exit 1; }
        sleep 0.1
    done
    # weston follows the outer pointer by its motion: pushed against two
    # opposite corners once, it lands where the probe puts it.
    w=${1%x*}
    h=${1#*x}
    xdotool mousemove $((w / 2)) $((h / 2)) click 1 mousemove $((w - 1)) $((h - 1)) mousemove 0 0
    launch="env -u DISPLAY XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=dudovado-side GDK_BACKEND=wayland"
}

stop_screen() {
    [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
    [ -z "$compositor" ] || { kill "$compositor" 2>/dev/null; wait "$compositor" 2>/dev/null; } || true
    wm=
    compositor=
    rm -rf "$work/runtime"
    "$root/tests/display/stop-xvfb.sh" "$work/display" >/dev/null
}

screens=
for size in $sizes; do screens="$screens $size/x11"; done
for size in $wayland_sizes; do screens="$screens $size/wayland"; done
for screen in $screens; do
    size=${screen%/*}
    kind=${screen#*/}
    start_screen "$size" "$kind"
    : > figures
    at=$(game_point "$size" 440 340)
    # measure NAME WHO OPTIONS...: one run of that program, its figures
    # under NAME, clicked where it has its cells.
    measure() {
        as=$1
        who=$2
        shift 2
        case $who in
        game) probe "$as" "$@" --at "$at" -- $launch "$game" ;;
        offered) probe "$as" "$@" --at "$at" -- $launch LD_PRELOAD="$offer" "$game" ;;
        whole) probe "$as" "$@" --at "$at" -- env LD_PRELOAD="$whole" "$game" ;;
        before) probe "$as" "$@" --at "$at" -- $launch "$baseline" ;;
        bare) probe "$as" "$@" --at "$at" -- $launch "$bare" ;;
        peer) probe "$as" "$@" --at-window 0.7,0.7 --paints-at press -- $launch "$peer" ;;
        esac
    }
    offered=" whole"
    [ "$kind" = x11 ] || offered=" offered"
    who_all="game$offered${baseline:+ before} bare${peer:+ peer}"
    # Pattern's window is found on the X server only.
    clicked="game$offered${baseline:+ before} bare"
    [ "$kind" = wayland ] || clicked="$clicked${peer:+ peer}"
    # A start of each first, not counted, so that all meet a warm shader
    # cache and warm files.
    for who in $who_all; do measure warmup "$who" --settle 300; done
    i=0
    while [ $i -lt "$runs" ]; do
        # The order turns, so none always starts right after the same other.
        order=$(echo $who_all | awk -v k="$i" '{ for (j = 0; j < NF; j++) printf "%s ", $((j + k) % NF + 1) }')
        for who in $order; do measure "$who" "$who"; done
        i=$((i + 1))
    done
    for run in 1 2 3; do
        for who in $clicked; do measure "click_$who" "$who" --clicks "$clicks"; done
    done
    if [ "$minutes" != 0 ] && [ "$kind" = x11 ]; then
        seconds=$(awk -v m="$minutes" 'BEGIN { print m * 60 }')
        for who in $clicked; do measure "long_$who" "$who" --memory "$seconds"; done
    fi
    stop_screen
    [ -z "$keep" ] || cp figures "$keep/figures-$size-$kind"

    echo
    if [ "$kind" = x11 ]; then
        echo "screen $size, X11 (openbox), $runs starts each, 3 x $clicks clicks each (medians over the clicks, then over the 3 runs), $minutes min of clicks each"
    else
        echo "screen $size, natively on Wayland (weston), $runs starts each, 3 x $clicks clicks each"
    fi
    growth() {
        awk -v name="$1" '$1 == name && $2 == "rss_before_clicks" { a = $3 } $1 == name && $2 == "rss_after_clicks" { b = $3 }
            END { if (a == "" || b == "") printf "-"; else printf "%+.1f", (b - a) / 1024 }' figures
    }
    # row TITLE KEY [PREFIX] [SCALE]: one figure of every program.
    row() {
        line="| $1 |"
        for who in $who_all; do line="$line $(spread "${3:-}$who" "$2" "${4:-1}") |"; done
        echo "$line"
    }
    echo "| | $(echo $who_all | sed 's/ / | /g') |"
    echo "|---|$(echo $who_all | sed 's/[^ ]*/---|/g; s/ //g')"
    row "launch → whole first picture, ms" picture
    [ "$kind" = wayland ] || row "launch → window mapped, ms" mapped
    row "click → painted cell, ms" click_to_picture click_
    row "CPU per click, all threads, ms" cpu_per_click click_
    if [ "$kind" = x11 ] && [ "$minutes" != 0 ]; then
        row "RSS 3 s after start, MB" rss_before_clicks long_ 1024
        line="| RSS growth over $minutes min of clicks, MB |"
        for who in $who_all; do line="$line $(growth "long_$who") |"; done
        echo "$line"
    fi
    grep -h ' missed [1-9]' figures | sed 's/^/missed clicks: /' || true
done
