#!/bin/sh
# run.sh [ARGS...]: installs what the build needs, builds Plaitwork in
# build/ and starts it.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" build
# The program and its data files only; scripts/test.sh turns the tests on.
cmake -S "$root" -B "$root/build" -DPLAITWORK_BUILD_GUI=ON -DPLAITWORK_BUILD_TESTS=OFF
cmake --build "$root/build" -j "$(nproc)"
exec "$root/build/bin/plaitwork" "$@"
