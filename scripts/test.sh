#!/usr/bin/env bash
# Sets the machine up, checks the formatting and that every include keeps to its layer, builds
# everything and runs every test: the main build with its unit, end-to-end and rendering tests
# (among them the artwork generator drawing the committed images again byte for byte), a short
# benchmark run, and the sanitizer and Debug builds with the bounded fuzz runs. QEL_JOBS sets the
# number of parallel jobs (default: the machine's core count). Each phase ends with a line
# "== phase: <name>: <seconds> s".
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${QEL_JOBS:-$(nproc)}"

# shellcheck source=scripts/phase-times.sh
source "$root/scripts/phase-times.sh"

"$root/scripts/setup.sh"

echo "== formatting"
"$root/scripts/check-format.sh"

echo "== layers"
"$root/scripts/check-layers.sh"
phase_done "set-up and checks"

# Tests never see the caller's home folder: each test binary also makes its own temporary HOME.
export HOME="$(mktemp -d)"
trap 'rm -rf "$HOME"' EXIT

# shellcheck source=scripts/headless.sh
source "$root/scripts/headless.sh"

echo "== main build"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" --parallel "$jobs"
phase_done "main build"
run_headless ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

echo "== benchmarks (a short run, so they cannot rot)"
"$root/build/benchmarks/qel_benchmarks" --benchmark_min_time=0.05
phase_done "main tests and benchmarks"

"$root/scripts/test-variants.sh"
echo "== phase: total: $SECONDS s"
