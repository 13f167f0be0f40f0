#!/usr/bin/env bash
# Runs inside xvfb-run with the test's private XDG folders: starts the viewer once so that it
# registers itself, asks xdg-mime about ".fmat", opens FILE with xdg-open, waits for the viewer's
# window, takes a screenshot of the screen and ends the viewer that xdg-open started.
#   scripts/e2e-xdg-open.sh VIEWER FILE SHOT.png
set -euo pipefail
viewer=$1
file=$2
shot=$3

source "$(dirname "${BASH_SOURCE[0]}")/e2e-stop-viewer.sh"
pid=
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true' EXIT
"$viewer" &
pid=$!
timeout 30 xdotool search --sync --onlyvisible --class quiloviewer >/dev/null
stop_viewer

echo "filetype=$(xdg-mime query filetype "$file")"
echo "default=$(xdg-mime query default application/x-fmat)"
xdg-open "$file"
window=$(timeout 30 xdotool search --sync --onlyvisible --class quiloviewer | head -1)
pid=$(xdotool getwindowpid "$window")
# The first icon of the window's property: its width and height.
echo "icon=$(xprop -id "$window" -notype -len 8 _NET_WM_ICON | sed -n 1p)"
echo "command=$(tr '\0' ' ' <"/proc/$pid/cmdline")"
sleep 2
import -window root "$shot"
kill "$pid"
# The viewer is not this shell's child; wait until it has gone.
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
pid=
