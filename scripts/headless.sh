# Sourced by the test scripts: run_headless runs a command on a virtual X server of its own.
# shellcheck shell=bash

run_headless() {
    # JUCE 7 reads the window-manager atoms (WM_STATE, WM_PROTOCOLS, _NET_WM_STATE, ...) without
    # creating them and uses them unchecked; on a bare Xvfb they do not exist, and the first real
    # window makes Xlib end the process with BadAtom. Openbox, a small window manager, creates them
    # and manages windows as a desktop would; the command starts once it reports that it is up.
    # shellcheck disable=SC2016 # the inner shell expands them
    xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" sh -c '
        ready="$(mktemp -u)"
        openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 & wm=$!
        for _ in $(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
        [ -e "$ready" ] || echo "run_headless: the window manager did not start" >&2
        rm -f "$ready"
        "$@"; rc=$?
        kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null
        exit "$rc"' run_headless "$@"
}
