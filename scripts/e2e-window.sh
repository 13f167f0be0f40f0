#!/usr/bin/env bash
# Runs inside xvfb-run: starts the viewer on a file, waits until its window is up and painted,
# takes a screenshot of the whole screen and ends the viewer.
#   scripts/e2e-window.sh VIEWER FILE SHOT.png
set -euo pipefail
viewer=$1
file=$2
shot=$3

source "$(dirname "${BASH_SOURCE[0]}")/e2e-stop-viewer.sh"

"$viewer" "$file" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

# The window's title is the matrix's (empty for a file), so look for the program's window class.
timeout 30 xdotool search --sync --onlyvisible --class quiloviewer >/dev/null
sleep 2
import -window root "$shot"
stop_viewer
