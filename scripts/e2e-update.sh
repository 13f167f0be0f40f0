#!/usr/bin/env bash
# Runs inside xvfb-run (no window manager, so windows sit where they are placed) and drives the
# viewer's update offer with xdotool, leaving screenshots and facts in OUT for the test to check.
#   scripts/e2e-update.sh offer VIEWER OUT [FILE]
#     waits for the offer (with FILE open), notes the seconds from the start until it showed,
#     shoots the screen, closes the offer with Escape and notes whether it went and the viewer
#     still runs.
#   scripts/e2e-update.sh handoff VIEWER OUT
#     waits for the offer, presses "Yes", closes the message that says where the copy went, and
#     waits for the viewer to end by itself, noting its exit status in OUT/after.txt.
#   scripts/e2e-update.sh no VIEWER OUT
#     waits for the offer, shoots the screen, clicks "No" with the mouse and notes whether the
#     offer went and the viewer still runs.
#   scripts/e2e-update.sh install VIEWER OUT
#     waits for the offer, presses "Yes", waits for the viewer's message, shoots the screen,
#     closes the message with Return and notes whether the viewer still runs. The viewer's
#     resident memory (kB: all, anonymous, file pages) is sampled into OUT/memory.txt every 50 ms
#     from before "Yes" until the message, the first line being the idle offer.
set -euo pipefail
mode=$1
viewer=$2
out=$3
file=${4:-}

source "$(dirname "${BASH_SOURCE[0]}")/e2e-stop-viewer.sh"

started=$(date +%s.%N)
if [[ -n "$file" ]]; then
    "$viewer" "$file" &
else
    "$viewer" &
fi
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

form=$(timeout 60 xdotool search --sync --onlyvisible --name '^Update Form$' | sed -n 1p)
shown=$(date +%s.%N)
echo "seconds=$(awk -v a="$started" -v b="$shown" 'BEGIN { print b - a }')" >"$out/timing.txt"
sleep 1
xdotool getwindowgeometry --shell "$form" >"$out/form-geometry.txt"

sample_memory() {
    while kill -0 "$pid" 2>/dev/null; do
        awk '/^(VmRSS|RssAnon|RssFile):/ { printf "%s ", $2 } END { print "" }' "/proc/$pid/status" \
            >>"$out/memory.txt" 2>/dev/null || true
        sleep 0.05
    done
}

alive() {
    if kill -0 "$pid" 2>/dev/null; then echo running; else echo ended; fi
}

case "$mode" in
offer)
    import -window root "$out/offer.png"
    xdotool windowfocus --sync "$form"
    xdotool key Escape
    gone=no
    for _ in $(seq 100); do
        if ! xdotool search --onlyvisible --name '^Update Form$' >/dev/null 2>&1; then
            gone=yes
            break
        fi
        sleep 0.1
    done
    echo "closed=$gone" >"$out/after.txt"
    echo "viewer=$(alive)" >>"$out/after.txt"
    ;;
no)
    import -window root "$out/offer.png"
    eval "$(xdotool getwindowgeometry --shell "$form")"
    # "No" sits at (89, 65) with the size 75 x 25 in the offer.
    xdotool mousemove $((X + 126)) $((Y + 77))
    sleep 0.3
    xdotool click 1
    gone=no
    for _ in $(seq 100); do
        if ! xdotool search --onlyvisible --name '^Update Form$' >/dev/null 2>&1; then
            gone=yes
            break
        fi
        sleep 0.1
    done
    echo "closed=$gone" >"$out/after.txt"
    echo "viewer=$(alive)" >>"$out/after.txt"
    ;;
install)
    eval "$(xdotool getwindowgeometry --shell "$form")"
    # "Yes" sits at (8, 65) with the size 75 x 25 in the offer.
    xdotool mousemove $((X + 45)) $((Y + 77))
    sample_memory &
    sampler=$!
    sleep 0.3
    xdotool click 1
    message=$(timeout 600 xdotool search --sync --onlyvisible --name '^quiloviewer$' | sed -n 1p)
    kill "$sampler" 2>/dev/null || true
    sleep 1
    xdotool getwindowgeometry --shell "$message" >"$out/message-geometry.txt"
    import -window root "$out/message.png"
    xdotool windowfocus --sync "$message"
    xdotool key Return
    sleep 1
    echo "viewer=$(alive)" >"$out/after.txt"
    ;;
handoff)
    eval "$(xdotool getwindowgeometry --shell "$form")"
    xdotool mousemove $((X + 45)) $((Y + 77))
    sleep 0.3
    xdotool click 1
    message=$(timeout 120 xdotool search --sync --onlyvisible --name '^quiloviewer$' | sed -n 1p)
    xdotool windowfocus --sync "$message"
    xdotool key Return
    # The viewer hands the verified installer to the desktop's opener and ends by itself with 0;
    # one still running after a minute is stopped, and then the status says so. The shell reaps
    # its ended child at once and keeps the status for wait, so the child's pid going is the end.
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    status=0
    wait "$pid" || status=$?
    pid=
    echo "status=$status" >"$out/after.txt"
    exit 0
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
stop_viewer
