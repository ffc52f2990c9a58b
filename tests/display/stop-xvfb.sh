#!/bin/sh
# Stops the server that start-xvfb.sh or start-xorg-dummy.sh recorded in $1.
set -u
[ -f "$1" ] || exit 0
read -r display pid < "$1"
kill "$pid" 2>/dev/null
rm -f "$1"
echo "stopped Xvfb on $display"
exit 0
