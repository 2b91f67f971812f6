#!/usr/bin/env bash
# The sanitizer and Debug builds, and the fuzz targets, which the AddressSanitizer build compiles
# beside its test binaries on the same instrumented shared code. Each builds only the targets it
# runs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${QEL_JOBS:-$(nproc)}"

# shellcheck source=scripts/headless.sh
source "$root/scripts/headless.sh"
# shellcheck source=scripts/phase-times.sh
source "$root/scripts/phase-times.sh"

variant_targets() {
    # Lists the targets a variant build runs; more arrive as the test suites grow.
    local file="$root/tests/variants/$1.txt"
    if [ -f "$file" ]; then
        grep -v -e '^#' -e '^[[:space:]]*$' "$file" | tr '\n' ' ' || true
    fi
}

# The AddressSanitizer build checks its bundle with the main build's end-to-end host.
e2e_host="$root/build/tests/e2e/qel_e2e_tests_artefacts/Release/qel_e2e_tests"

fuzz_targets="$(variant_targets fuzz)"

for variant in address thread; do
    targets="$(variant_targets "$variant")"
    variant_options=()
    if [ "$variant" = address ]; then
        if [ -n "$targets" ]; then
            if [ ! -x "$e2e_host" ]; then
                echo "test-variants: $e2e_host is missing; build the main build first (scripts/test.sh does)" >&2
                exit 1
            fi
            variant_options+=(-DQEL_E2E_HOST="$e2e_host")
        fi
        # The fuzz targets run their bounded time in this build's ctest, beside its tests.
        if [ -n "$fuzz_targets" ]; then
            targets="$targets $fuzz_targets"
            variant_options+=(-DQEL_FUZZ=ON)
        else
            variant_options+=(-DQEL_FUZZ=OFF)
        fi
    fi
    [ -n "${targets// /}" ] || continue
    echo "== $variant sanitizer build: $targets"
    cmake -S "$root" -B "$root/build-$variant" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DQEL_SANITIZER="$variant" -DQEL_BUILD_E2E=OFF -DQEL_BUILD_BENCHMARKS=OFF "${variant_options[@]}"
    # shellcheck disable=SC2086
    cmake --build "$root/build-$variant" --parallel "$jobs" --target $targets
    phase_done "$variant sanitizer build"
    ASAN_OPTIONS=detect_leaks=1 TSAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        run_headless ctest --test-dir "$root/build-$variant" --output-on-failure --parallel "$jobs"
    if [ "$variant" = address ] && [ -n "$fuzz_targets" ]; then
        phase_done "address sanitizer tests and fuzz runs"
    else
        phase_done "$variant sanitizer tests"
    fi
done

debug_targets="$(variant_targets debug)"
if [ -n "$debug_targets" ]; then
    # JUCE's assertions are compiled only into a Debug build; there each one fails its test.
    echo "== Debug build: $debug_targets"
    cmake -S "$root" -B "$root/build-debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQEL_LINE_TABLES_ONLY=ON \
        -DQEL_TEST_VARIANT=debug -DQEL_BUILD_E2E=OFF -DQEL_BUILD_BENCHMARKS=OFF -DQEL_BUILD_ARTWORK=OFF
    # shellcheck disable=SC2086
    cmake --build "$root/build-debug" --parallel "$jobs" --target $debug_targets
    phase_done "Debug build"
    run_headless ctest --test-dir "$root/build-debug" --output-on-failure --parallel "$jobs"
    phase_done "Debug tests"
fi
