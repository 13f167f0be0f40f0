# Sourced by the e2e scripts. stop_viewer ends the viewer "$pid" (a child of the script) with
# SIGTERM, which closes its window as Quit does, and fails the script unless the viewer was still
# running then and ended with status 0: a viewer that had crashed, or stopped on a sanitizer report,
# ends with another status.
stop_viewer() {
    local status=0
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" || status=$?
        echo "the viewer ended with status $status before it was stopped" >&2
        exit 1
    fi
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || status=$?
    pid=
    if ((status != 0)); then
        echo "the viewer ended with status $status when it was stopped" >&2
        exit 1
    fi
}
