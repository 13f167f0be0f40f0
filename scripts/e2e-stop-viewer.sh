# Sourced by the e2e scripts. stop_viewer ends the viewer "$pid" (a child of the script) with
# SIGTERM and fails the script unless that signal is what ended it: a viewer that had crashed, or
# stopped on a sanitizer report, ends with another status.
stop_viewer() {
    local status=0
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || status=$?
    pid=
    if ((status != 143)); then
        echo "the viewer ended with status $status before it was stopped" >&2
        exit 1
    fi
}
