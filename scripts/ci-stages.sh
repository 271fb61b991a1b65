#!/usr/bin/env bash
# The CI stages after the plain build and tests: the whole suite under
# AddressSanitizer + UndefinedBehaviorSanitizer, the threaded tests under
# ThreadSanitizer, and a short bounded run of every fuzz target.
#
#   scripts/ci-stages.sh [asan] [tsan] [fuzz]      (no argument: all three)
#
# Environment: TAVRIN_FUZZ_SECONDS (default 25) per fuzz target;
# TAVRIN_KEEP_BUILDS=1 keeps the build folders it makes (build-ci-*).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(asan tsan fuzz)
fuzz_seconds=${TAVRIN_FUZZ_SECONDS:-25}

made=()
cleanup() {
    [ "${TAVRIN_KEEP_BUILDS:-0}" = 1 ] && return
    for dir in "${made[@]}"; do rm -rf "$dir"; done
}
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"
made+=("$XDG_RUNTIME_DIR")

configure() { # preset folder
    made+=("$top/$2")
    cmake --preset "$1" -S "$top" -B "$top/$2" >/dev/null
}

stage_asan() {
    echo "== ASan + UBSan: whole test suite"
    configure asan-ubsan build-ci-asan
    cmake --build "$top/build-ci-asan" -j2
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        ctest --test-dir "$top/build-ci-asan" --output-on-failure -j2 --timeout 900
}

# The tests that run more than one thread (the telnet connection and its
# watchdog, the download worker), each from the folder CTest runs it in.
tsan_tests=(cfgprotocol_tests:tests/cfgprotocol robustness_gateway_tests:tests/robustness
            download_tests:tests/download download_window_tests:tests/download)

stage_tsan() {
    echo "== TSan: threaded tests"
    configure tsan build-ci-tsan
    cmake --build "$top/build-ci-tsan" -j2 --target "${tsan_tests[@]%%:*}"
    for entry in "${tsan_tests[@]}"; do
        echo "-- ${entry%%:*}"
        (cd "$top/build-ci-tsan/${entry#*:}" &&
         TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tests/robustness/sanitizers/tsan.supp" \
             "$top/build-ci-tsan/bin/${entry%%:*}" --gtest_brief=1)
    done
}

stage_fuzz() {
    echo "== Fuzz targets, ${fuzz_seconds}s each"
    configure fuzz build-ci-fuzz
    cmake --build "$top/build-ci-fuzz" -j2 --target fuzz_targets
    local work
    work=$(mktemp -d)
    made+=("$work")
    for seeds in "$top"/fuzz/corpus/*/; do
        local target rc=0
        target=$(basename "$seeds")
        mkdir -p "$work/$target"
        # New inputs go to the scratch folder; the kept seeds stay as they are.
        (cd "$work" && LSAN_OPTIONS="suppressions=$top/fuzz/lsan.supp" \
            "$top/build-ci-fuzz/bin/$target" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
            -timeout=10 -rss_limit_mb=2048 "$work/$target" "$seeds" >"$work/$target.log" 2>&1) || rc=$?
        echo "-- $target: $(grep -h '^stat::number_of_executed_units' "$work/$target.log" | awk '{print $2}') runs"
        if [ "$rc" != 0 ]; then
            tail -n 60 "$work/$target.log"
            echo "fuzz target $target failed; reproduce with: build-ci-fuzz/bin/$target <crash file>"
            return 1
        fi
    done
}

for stage in "${stages[@]}"; do
    "stage_$stage"
done
