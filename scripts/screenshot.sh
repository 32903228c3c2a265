#!/bin/sh
# screenshot.sh [OUTPUT.png]: builds Plaitwork, shows its dialog on a
# private Xvfb display (or the current one) and saves a picture of the
# dialog, by default to docs/plaitwork-dialog.png.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/build_trees.sh"
output=${1:-$root/docs/plaitwork-dialog.png}
case "$output" in /*) ;; *) output=$(pwd)/$output ;; esac

if [ "${PLAITWORK_SCREENSHOT_INNER:-}" != 1 ]; then
    "$root/scripts/install-deps.sh" screenshot
    # As scripts/run.sh: the program with its data files (icon, help book).
    build_tree build
    PLAITWORK_SCREENSHOT_INNER=1 exec "$root/tests/gui/with_display.sh" "$0" "$output"
fi

# On the display: start the program from an empty directory, wait for its
# dialog, give it time to draw, take the picture and end the program.
work=$(mktemp -d)
(cd "$work" && exec "$root/build/bin/plaitwork") &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

wid=""
tries=100
while [ -z "$wid" ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    wid=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Plaitwork$' 2>/dev/null | head -n 1 || true)
    tries=$((tries - 1))
done
if [ -z "$wid" ]; then
    echo "screenshot.sh: the dialog did not appear" >&2
    exit 1
fi
sleep 1
mkdir -p "$(dirname "$output")"
import -window "$wid" "$output"
echo "screenshot.sh: wrote $output"
