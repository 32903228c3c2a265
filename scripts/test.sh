#!/bin/sh
# test.sh: installs what the tests need, then runs each phase in turn:
# everything built in build-test/ with warnings as errors and every test run
# in parallel (the GUI tests on one shared Xvfb display when there is no
# display, those that need their own on one each); the non-GUI code with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/; the merge
# and command-line tests with ThreadSanitizer in build-tsan/; and the merge
# tests with the portable line-end scanner in build-portable/.
# scripts/build_trees.sh holds the settings of the trees.  A failing phase
# does not stop the later ones: every failure is listed at the end, and the
# exit status is non-zero if any phase failed.  Each phase's time is
# printed at the end.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/build_trees.sh"

# Tests wait on files, processes and X servers more than on the CPU, so
# run more of them than there are cores.
test_jobs=$(( $(nproc) * 2 ))

failed=""
timings=""
# run_phase NAME COMMAND...: runs one phase, notes its time, and notes it
# when it fails.
run_phase() {
    name=$1
    shift
    echo "test.sh: phase $name"
    started=$(date +%s)
    if "$@"; then
        result=passed
    else
        result=FAILED
        echo "test.sh: phase $name FAILED" >&2
        failed="$failed $name"
    fi
    timings="$timings$(printf '  %-16s %5d s  %s' "$name" $(($(date +%s) - started)) "$result")
"
}

# build-test's tests run only when it built.  Without a display, the GUI
# tests share one Xvfb server, but for those that need one of their own
# (tests/gui/with_display.sh).
build_and_ctest() {
    build_tree build-test || return 1
    if [ -z "${DISPLAY:-}" ]; then
        "$root/tests/gui/with_display.sh" --shared \
            ctest --test-dir "$root/build-test" --output-on-failure -j "$test_jobs"
    else
        ctest --test-dir "$root/build-test" --output-on-failure -j "$test_jobs"
    fi
}

# The sanitized test programs run whole, side by side, rather than one
# process per test as ctest runs them: a sanitized process takes a moment to
# start, which over eight hundred tests took longer than the tests.  Each
# program's own output names a failing test.  `run_whole TREE FILTER
# PROGRAM SHARDS...` runs PROGRAM once per shard and waits for all.
run_whole() {
    tree=$1 filter=$2 program=$3
    shift 3
    shards=$#
    for shard in "$@"; do
        GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
            timeout 1800 "$root/$tree/bin/$program" --gtest_brief=1 --gtest_filter="$filter" &
        pids="$pids $!"
    done
}

wait_all() {
    status=0
    for pid in $pids; do
        wait "$pid" || status=1
    done
    pids=""
    return $status
}

# Any race ThreadSanitizer reports fails the run.
build_and_run_tsan() {
    build_tree build-tsan || return 1
    # Left to the other trees: the signal tables (ThreadSanitizer delays a
    # signal to the program under test until its next intercepted call,
    # which can hold a signal row for minutes) and the carriage return at
    # each place, which merges the same few files hundreds of times, once
    # per scanner variant.  Neither tests a thread of its own; the writer
    # thread's tests all run here.
    filter='-Signals/*:Runs/FileAndStreamAgreeAtEachPlace.*'
    TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}"
    export TSAN_OPTIONS
    pids=""
    run_whole build-tsan "$filter" plaitwork_merge_tests 0 1
    run_whole build-tsan "$filter" plaitwork_cli_tests 0
    wait_all
}

build_and_run_asan() {
    build_tree build-asan || return 1
    pids=""
    run_whole build-asan '*' plaitwork_merge_tests 0 1
    run_whole build-asan '*' plaitwork_cli_tests 0
    run_whole build-asan '*' plaitwork_job_tests 0
    run_whole build-asan '*' plaitwork_text_tests 0
    wait_all
}

# The engine with only its portable line-end scanner, as a build for a
# processor without SSE2 or AVX2 has it: the merge tests once more.
build_and_run_portable() {
    build_tree build-portable && "$root/build-portable/bin/plaitwork_merge_tests" --gtest_brief=1
}

all_started=$(date +%s)
"$root/scripts/install-deps.sh" test || exit 1

run_phase build-test build_and_ctest
run_phase build-asan build_and_run_asan
run_phase build-tsan build_and_run_tsan
run_phase build-portable build_and_run_portable

printf 'test.sh: time of each phase (building and testing)\n%s  %-16s %5d s\n' \
    "$timings" "in all" $(($(date +%s) - all_started))
if [ -n "$failed" ]; then
    echo "test.sh: failed phases:$failed" >&2
    exit 1
fi
echo "test.sh: all tests passed"
