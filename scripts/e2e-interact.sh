#!/usr/bin/env bash
# Runs inside xvfb-run (no window manager, so top-level windows sit where they are placed) and
# drives the viewer with xdotool, leaving screenshots and window facts in OUT for the test to check.
#   scripts/e2e-interact.sh menu VIEWER FILE OUT
#     right-clicks the first chart, shoots the screen with the popup menu open, then picks
#     "Add cursor" with the keyboard and shoots again.
#   scripts/e2e-interact.sh band VIEWER FILE OUT
#     right-clicks the first chart, picks "Add band", shoots the screen while its name is asked
#     for, types a name and shoots again.
#   scripts/e2e-interact.sh update VIEWER OUT
#     waits for the update offer and shoots its window.
#   scripts/e2e-interact.sh export VIEWER FILE OUT TARGET
#     opens Export with Ctrl+E, types the existing folder TARGET into Qt's own folder dialog,
#     ticks "Label the pictures", presses Return and waits until the pictures stop coming.
set -euo pipefail
mode=$1
viewer=$2

start_viewer() {
    "$viewer" "$@" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
}

source "$(dirname "${BASH_SOURCE[0]}")/e2e-stop-viewer.sh"

visible_windows() {
    xdotool search --onlyvisible --class quiloviewer 2>/dev/null | sort || true
}

case "$mode" in
menu)
    file=$3
    out=$4
    start_viewer "$file"
    timeout 30 xdotool search --sync --onlyvisible --class quiloviewer >/dev/null
    sleep 2
    visible_windows >"$out/windows-before.txt"
    import -window root "$out/before.png"
    xdotool mousemove 200 120
    sleep 0.5
    xdotool click 3
    sleep 1.5
    visible_windows >"$out/windows-menu.txt"
    import -window root "$out/menu.png"
    for id in $(comm -13 "$out/windows-before.txt" "$out/windows-menu.txt"); do
        xdotool getwindowgeometry --shell "$id" >>"$out/menu-geometry.txt"
    done
    # "Add cursor" is the sixth entry; the separator before it is skipped by the keys.
    xdotool key Down Down Down Down Down Down Return
    sleep 1.5
    visible_windows >"$out/windows-after.txt"
    import -window root "$out/after.png"
    stop_viewer
    ;;
band)
    file=$3
    out=$4
    start_viewer "$file"
    timeout 30 xdotool search --sync --onlyvisible --class quiloviewer >/dev/null
    sleep 2
    visible_windows >"$out/windows-before.txt"
    xdotool mousemove 200 120
    sleep 0.5
    xdotool click 3
    sleep 1.5
    # "Add band" is the seventh entry.
    xdotool key Down Down Down Down Down Down Down Return
    sleep 1.5
    visible_windows >"$out/windows-prompt.txt"
    import -window root "$out/prompt.png"
    xdotool type --delay 50 "Peak 1"
    xdotool key Return
    sleep 1.5
    visible_windows >"$out/windows-after.txt"
    import -window root "$out/after.png"
    stop_viewer
    ;;
update)
    out=$3
    start_viewer
    id=$(timeout 30 xdotool search --sync --onlyvisible --name '^Update Form$' | sed -n 1p)
    sleep 1
    xdotool getwindowgeometry --shell "$id" >"$out/form-geometry.txt"
    import -window root "$out/screen.png"
    stop_viewer
    ;;
export)
    file=$3
    out=$4
    target=$5
    start_viewer "$file"
    window=$(timeout 30 xdotool search --sync --onlyvisible --class quiloviewer | head -1)
    sleep 2
    xdotool windowfocus --sync "$window"
    xdotool key ctrl+e
    dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Select Directory$' | head -1)
    sleep 1
    xdotool windowfocus --sync "$dialog"
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    # The check box is the last row, at the bottom left, and the folder line is two rows above it.
    # The box is ticked first: while the folder is typed, the line's completion list is open and
    # would take a click.
    xdotool mousemove $((X + 60)) $((Y + HEIGHT - 22)) click 1
    sleep 0.3
    xdotool mousemove $((X + 300)) $((Y + HEIGHT - 80)) click 1
    sleep 0.3
    xdotool key ctrl+a
    xdotool type --delay 20 "$target"
    sleep 0.5
    import -window root "$out/dialog.png"
    xdotool key Return
    count=-1
    for _ in $(seq 120); do
        sleep 1
        now=$(find "$target" -name '*.png' | wc -l)
        ((now > 0 && now == count)) && break
        count=$now
    done
    stop_viewer
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
