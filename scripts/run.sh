#!/bin/sh
# run.sh [ARGS...]: installs what the build needs, builds Plaitwork in
# build/ (scripts/build_trees.sh says with which settings) and starts it.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/build_trees.sh"

"$root/scripts/install-deps.sh" build
build_tree build
exec "$root/build/bin/plaitwork" "$@"
