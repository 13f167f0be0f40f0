#!/usr/bin/env bash
# Runs inside xvfb-run and ends the viewer the way a user does, noting how it ended in OUT/after.txt
# (status=N, the viewer's exit status, or "status=stopped" when it had to be stopped after a minute).
#   scripts/e2e-quit.sh keys VIEWER FILE OUT
#     opens the first chart in a window of its own (Enter with the mouse over it) and closes it with
#     Escape, opens it again and closes it with Ctrl+W, noting the viewer's visible windows after
#     each step in OUT/windows.txt, then quits with Ctrl+Q.
#   scripts/e2e-quit.sh close-box VIEWER FILE OUT
#     starts the openbox window manager, then clicks the close box in the main window's frame,
#     leaving a screenshot of the frame before the click in OUT/frame.png.
set -euo pipefail
mode=$1
viewer=$2
file=$3
out=$4

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

# Polls Command every 0.1 s until it succeeds, for at most a minute; fails the script otherwise.
await() {
    for _ in $(seq 600); do
        "$@" && return 0
        sleep 0.1
    done
    echo "gave up waiting for: $*" >&2
    exit 1
}

visible_count() {
    xdotool search --onlyvisible --class quiloviewer 2>/dev/null | wc -l
}

count_is() {
    (($(visible_count) == $1))
}

# Whether xprop finds the property it is asked for (it says "not found" and succeeds otherwise).
has_property() {
    xprop "$@" 2>/dev/null | grep -q -v 'not found'
}

# Waits for the viewer to end by itself and notes its exit status.
await_end() {
    local status=0
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        wait "$pid" || true
        echo "status=stopped" >"$out/after.txt"
        return
    fi
    wait "$pid" || status=$?
    echo "status=$status" >"$out/after.txt"
}

case "$mode" in
keys)
    "$viewer" "$file" &
    pid=$!
    pids+=("$pid")
    window=$(timeout 60 xdotool search --sync --onlyvisible --class quiloviewer | head -1)
    await count_is 1
    for closer in Escape ctrl+w; do
        xdotool windowfocus --sync "$window"
        xdotool mousemove --window "$window" 200 120
        xdotool key Return
        await count_is 2
        echo "opened=$(visible_count)" >>"$out/windows.txt"
        chart=$(xdotool search --onlyvisible --class quiloviewer | grep -vx "$window" | head -1)
        xdotool windowfocus --sync "$chart"
        xdotool key "$closer"
        await count_is 1
        echo "$closer=$(visible_count)" >>"$out/windows.txt"
    done
    xdotool windowfocus --sync "$window"
    xdotool key ctrl+q
    await_end
    ;;
close-box)
    openbox --sm-disable &
    pids+=($!)
    await has_property -root _NET_SUPPORTING_WM_CHECK
    "$viewer" "$file" &
    pid=$!
    pids+=("$pid")
    window=$(timeout 60 xdotool search --sync --onlyvisible --class quiloviewer | head -1)
    await has_property -id "$window" _NET_FRAME_EXTENTS
    # The frame's extents (left, right, top, bottom) around the client, whose true place xwininfo
    # gives; the close box is the last button at the right of the title bar.
    IFS=", " read -r left right top _ < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')
    x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
    width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
    sleep 1
    import -window root -crop "$((left + width + right))x${top}+$((x - left))+$((y - top))" "$out/frame.png"
    xdotool mousemove $((x + width + right - 12)) $((y - top / 2))
    sleep 0.3
    xdotool click 1
    await_end
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
