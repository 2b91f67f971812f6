#!/usr/bin/env bash
# Sets the machine up, builds everything and runs every test: the main build with its unit,
# end-to-end and rendering tests, a short benchmark run, and the sanitizer and fuzzing builds.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

"$root/scripts/setup.sh"

# Tests never see the caller's home folder: each test binary also makes its own temporary HOME.
export HOME="$(mktemp -d)"
trap 'rm -rf "$HOME"' EXIT

run_headless() {
    # JUCE 7 reads the window-manager atoms (WM_STATE, WM_PROTOCOLS, _NET_WM_STATE, ...) without
    # creating them and uses them unchecked; on a bare Xvfb they do not exist, and the first real
    # window makes Xlib end the process with BadAtom. Openbox, a small window manager, creates them
    # and manages windows as a desktop would; the command starts once it reports that it is up.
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

echo "== main build"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" --parallel "$jobs"
run_headless ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

echo "== benchmarks (a short run, so they cannot rot)"
"$root/build/benchmarks/qel_benchmarks" --benchmark_min_time=0.05

"$root/scripts/test-variants.sh"
