#!/usr/bin/env bash
# Builds the two libFuzzer targets in the AddressSanitizer build (as scripts/test-variants.sh does)
# and runs them side by side for the given number of seconds each, on the corpora the bounded CI
# run grows in build-address, seeded from the committed ones. An input that makes a fuzzer fail is
# kept in build-address/artifacts/<fuzzer>/ and the script exits non-zero. An optional second
# argument runs each fuzzer as that many parallel workers (libFuzzer's -fork=N, so both together
# keep 2N cores busy); without it each fuzzer runs in a single process.
#
#     scripts/run-fuzzers.sh 3600      # an hour each
#     scripts/run-fuzzers.sh 3600 4    # an hour each, four workers per fuzzer
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${QEL_JOBS:-$(nproc)}"
seconds="${1:?usage: scripts/run-fuzzers.sh SECONDS [WORKERS]}"
workers="${2:-}"
build="$root/build-address"

parallel=()
if [ -n "$workers" ]; then
    if ! [[ "$workers" =~ ^[1-9][0-9]*$ ]]; then
        echo "run-fuzzers: WORKERS must be a whole number above zero, not '$workers'" >&2
        exit 2
    fi
    parallel=(-fork="$workers")
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQEL_SANITIZER=address -DQEL_FUZZ=ON -DQEL_BUILD_E2E=OFF -DQEL_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$jobs" --target qel_state_fuzzer qel_preset_load_fuzz

mkdir -p "$build/artifacts/state" "$build/artifacts/preset" "$build/tests/fuzz/state/corpus" "$build/tests/preset-load-corpus"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

"$build/tests/fuzz/qel_state_fuzzer" "${parallel[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$root/tests/fuzz/state.dict" -artifact_prefix="$build/artifacts/state/" \
    "$build/tests/fuzz/state/corpus" "$root/tests/fuzz/corpus/state" > "$build/artifacts/state.log" 2>&1 &
state=$!

"$build/tests/qel_preset_load_fuzz" "${parallel[@]}" -max_total_time="$seconds" -timeout=10 -max_len=16384 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$root/tests/state/presets/preset.dict" -artifact_prefix="$build/artifacts/preset/" \
    "$build/tests/preset-load-corpus" "$root/resources/presets" "$root/tests/state/presets/corpus" > "$build/artifacts/preset.log" 2>&1 &
preset=$!

failed=0
wait "$state" || { failed=1; echo "run-fuzzers: the state fuzzer failed; see $build/artifacts/state.log"; }
wait "$preset" || { failed=1; echo "run-fuzzers: the preset fuzzer failed; see $build/artifacts/preset.log"; }
[ "$failed" -eq 0 ] && echo "run-fuzzers: both fuzzers ran $seconds s without a fault"
exit "$failed"
