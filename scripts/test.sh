#!/bin/sh
# test.sh: installs what the tests need, builds everything in build/ and
# runs every test (the GUI tests on a private Xvfb display when there is no
# display), then builds the non-GUI code with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs its tests.  Fails as
# soon as any step fails.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh" test

cmake -S "$root" -B "$root/build" -DPLAITWORK_BUILD_GUI=ON -DPLAITWORK_BUILD_TESTS=ON
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure

cmake -S "$root" -B "$root/build-asan" -DPLAITWORK_SANITIZE=ON -DPLAITWORK_BUILD_GUI=OFF \
    -DPLAITWORK_BUILD_TESTS=ON
cmake --build "$root/build-asan" -j "$jobs"
ctest --test-dir "$root/build-asan" --output-on-failure

echo "test.sh: all tests passed"
