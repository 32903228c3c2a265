#!/bin/sh
# run.sh [ARGS...]: installs what the build needs, builds Plaitwork in
# build/ (scripts/build_trees.sh says with which settings) and starts it;
# it builds only what the dialog needs.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/build_trees.sh"

"$root/scripts/install-deps.sh" build
# Only the dialog and the data files it reads (the target depends on them),
# not the command line, the benchmark or the manual pages.
build_targets="--target plaitwork" build_tree build
exec "$root/build/bin/plaitwork" "$@"
