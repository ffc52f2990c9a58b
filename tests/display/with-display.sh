#!/bin/sh
# Runs a command on the display that start-xvfb.sh recorded in $1. Without
# one (test discovery at build time), the command runs as it is.
set -eu
file=$1
shift
if [ -f "$file" ]; then
    read -r display pid < "$file"
    export DISPLAY="$display"
fi
exec "$@"
