#!/bin/sh
# test.sh: installs what the tests need, builds everything in build-test/
# with warnings as errors and runs every test in parallel (the GUI tests
# each on a private Xvfb display when there is no display), then builds
# the non-GUI code with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and with ThreadSanitizer in build-tsan/, and runs their tests.  scripts/build_trees.sh holds the
# settings of both trees.  Fails as soon as any step fails.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/build_trees.sh"

# Tests wait on files, processes and X servers more than on the CPU, so
# run more of them than there are cores.
test_jobs=$(( $(nproc) * 2 ))

"$root/scripts/install-deps.sh" test

build_tree build-test
ctest --test-dir "$root/build-test" --output-on-failure -j "$test_jobs"

build_tree build-asan
ctest --test-dir "$root/build-asan" --output-on-failure -j "$test_jobs"

# Each test binary runs once, whole: ThreadSanitizer takes long to start,
# and one process per test (as ctest runs them) would take minutes.  Any
# race it reports fails the run.
build_tree build-tsan
for tests in plaitwork_merge_tests plaitwork_cli_tests; do
    TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$root/build-tsan/bin/$tests" --gtest_brief=1
done

# The engine with only its portable line-end scanner, as a build for a
# processor without SSE2 or AVX2 has it: the merge tests once more.
build_tree build-portable
"$root/build-portable/bin/plaitwork_merge_tests" --gtest_brief=1

echo "test.sh: all tests passed"
