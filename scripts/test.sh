#!/bin/sh
# test.sh: installs what the tests need, then runs each phase in turn:
# everything built in build-test/ with warnings as errors and every test run
# in parallel (the GUI tests each on a private Xvfb display when there is no
# display); the non-GUI code with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/; and with ThreadSanitizer in build-tsan/.  scripts/build_trees.sh
# holds the settings of the trees.  A failing phase does not stop the later
# ones: every failure is listed at the end, and the exit status is non-zero
# if any phase failed.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/build_trees.sh"

# Tests wait on files, processes and X servers more than on the CPU, so
# run more of them than there are cores.
test_jobs=$(( $(nproc) * 2 ))

failed=""
# run_phase NAME COMMAND...: runs one phase and notes it when it fails.
run_phase() {
    name=$1
    shift
    echo "test.sh: phase $name"
    if ! "$@"; then
        echo "test.sh: phase $name FAILED" >&2
        failed="$failed $name"
    fi
}

# A tree's tests run only when it built.
build_and_ctest() {
    build_tree "$1" && ctest --test-dir "$root/$1" --output-on-failure -j "$test_jobs"
}

# Each test binary runs once, whole: ThreadSanitizer takes long to start,
# and one process per test (as ctest runs them) would take minutes.  Any
# race it reports fails the run.
build_and_run_tsan() {
    build_tree build-tsan || return 1
    status=0
    # Left to the other trees: the signal tables (ThreadSanitizer delays a
    # signal to the program under test until its next intercepted call,
    # which once held a signal row for minutes) and the carriage return at
    # each place, which merges the same few files thousands of times, once
    # per scanner variant: run whole in one process here, it kept the merge
    # tests going for over nine minutes at load 5.  Neither tests a thread
    # of its own; the writer thread's tests all run here.
    for tests in plaitwork_merge_tests plaitwork_cli_tests; do
        TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$root/build-tsan/bin/$tests" \
            --gtest_brief=1 --gtest_filter='-Signals/*:Runs/FileAndStreamAgreeAtEachPlace.*' \
            || status=1
    done
    return $status
}

# The engine with only its portable line-end scanner, as a build for a
# processor without SSE2 or AVX2 has it: the merge tests once more.
build_and_run_portable() {
    build_tree build-portable && "$root/build-portable/bin/plaitwork_merge_tests" --gtest_brief=1
}

"$root/scripts/install-deps.sh" test || exit 1

run_phase build-test build_and_ctest build-test
run_phase build-asan build_and_ctest build-asan
run_phase build-tsan build_and_run_tsan
run_phase build-portable build_and_run_portable

if [ -n "$failed" ]; then
    echo "test.sh: failed phases:$failed" >&2
    exit 1
fi
echo "test.sh: all tests passed"
