#!/bin/sh
# A scripted game with xdotool on $DISPLAY: drags and clicks on the grid,
# clicks on the clues, the Menu corner, Generate in both modes through
# Options, Solve, About and Back. One round of that, the same every time,
# and more rounds until SECONDS have passed since the start.
# Usage: bench/idle/play.sh [SECONDS]
# A round takes about 20 s. The points are the game's 800 x 600 window
# pixels, put where the picture stretched over the screen shows them.
set -eu
seconds=${1:-0}
geometry=$(xdotool getdisplaygeometry)
screen_width=${geometry% *}
screen_height=${geometry#* }

# The picture's rectangle: the largest of 4:3 that fits, centred.
if [ $((screen_width * 600)) -ge $((screen_height * 800)) ]; then
    height=$screen_height
    width=$(((2 * screen_height * 800 + 600) / 1200))
else
    width=$screen_width
    height=$(((2 * screen_width * 600 + 800) / 1600))
fi
left=$(((screen_width - width) / 2))
top=$(((screen_height - height) / 2))
sx() { echo $((left + (2 * $1 + 1) * width / 1600)); }
sy() { echo $((top + (2 * $1 + 1) * height / 1200)); }

# A press and its release in separate batches: a tap within one batch does
# nothing.
click() { xdotool mousemove "$(sx "$1")" "$(sy "$2")" mousedown "${3:-1}" sleep 0.1 mouseup "${3:-1}" sleep 0.1; }
drag() {
    xdotool mousemove "$(sx "$1")" "$(sy "$2")" mousedown "$5" sleep 0.1 \
        mousemove "$(sx $((($1 + $3) / 2)))" "$(sy $((($2 + $4) / 2)))" sleep 0.1 \
        mousemove "$(sx "$3")" "$(sy "$4")" sleep 0.1 mouseup "$5" sleep 0.1
}

# Whatever its clues, a 10 x 10 board covers window pixels 345..532 by
# 245..432, and its row clues reach x = 280.
play_grid() {
    drag 350 250 420 320 1
    drag 430 260 520 270 3
    drag 360 420 360 330 1
    click 500 400
    click 470 350 3
    drag 520 430 440 380 3
    click 280 300
    click 280 400
    drag 345 300 530 300 1
}

menu() { click 20 20; }
# Menu buttons, at the centre of each; on the Options page Black-White and
# Color.
back() { click 112 102; }
generate() { click 112 138; }
solve() { click 112 174; }
options() { click 112 210; }
about() { click 112 282; }
black_white() { click 400 102; }
colour() { click 400 138; }

start=$(date +%s)
while :; do
    play_grid
    menu; solve
    play_grid
    menu; options; colour; generate
    play_grid
    menu; solve
    menu; about; back
    play_grid
    menu; options; black_white; generate
    play_grid
    menu; generate
    [ $(($(date +%s) - start)) -lt "$seconds" ] || break
done
