#!/bin/sh
# Starts the real program on a virtual X display and saves a picture of its window.
#   tools/screenshot.sh <vortak executable> <output.png>
# Needs xvfb-run, xdotool and ImageMagick's import (tools/install-deps.sh).
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <vortak executable> <output.png>" >&2; exit 2; }
exec xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" \
    "$(dirname "$0")/in-display/screenshot.sh" "$1" "$2"
