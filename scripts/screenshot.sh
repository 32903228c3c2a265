#!/bin/sh
# screenshot.sh [OUTPUT.png]: builds Plaitwork, shows its dialog on a
# private Xvfb display (or the current one) and saves a picture of the
# dialog to OUTPUT.png.  Without OUTPUT.png it writes every picture of the
# project:
#   data/help/dialog.png                the dialog at start, scaled to
#                                       fit the help window's page pane
#   data/help/dialog-file-mode.png      the Left group switched to "Get
#                                       Lines From File", full size
#   docs/plaitwork-dialog.png           the dialog with its Preview window
#                                       beside it, a small file wrapped in
#                                       the Right group's header and footer
#   data/help/preview.png               the Preview window alone, scaled
# The help window's page pane is about 455 pixels wide at its default size,
# so no help picture is wider than 430.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/build_trees.sh"
output=${1:-}
case "$output" in ""|/*) ;; *) output=$(pwd)/$output ;; esac
help_width=430

if [ "${PLAITWORK_SCREENSHOT_INNER:-}" != 1 ]; then
    "$root/scripts/install-deps.sh" screenshot
    # As scripts/run.sh: the program with its data files (icon, help book).
    build_tree build
    PLAITWORK_SCREENSHOT_INNER=1 exec "$root/tests/gui/with_display.sh" "$0" ${output:+"$output"}
fi

# On the display: start the program from a directory holding only the
# example file, wait for its dialog, give it time to draw, take the
# pictures and end the program.
work=$(mktemp -d)
printf '%s\n' "apples" "pears" "plums" "cherries" >"$work/fruit.txt"
(cd "$work" && exec "$root/build/bin/plaitwork") &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# Waits up to ten seconds for the program's window titled $1 and prints its
# id; fails naming it as $2.
window_of() {
    found=""
    tries=100
    while [ -z "$found" ] && [ "$tries" -gt 0 ]; do
        sleep 0.1
        found=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null | head -n 1 || true)
        tries=$((tries - 1))
    done
    if [ -z "$found" ]; then
        echo "screenshot.sh: $2 did not appear" >&2
        return 1
    fi
    echo "$found"
}

wid=$(window_of Plaitwork "the dialog")
sleep 1
if [ -n "$output" ]; then
    mkdir -p "$(dirname "$output")"
    import -window "$wid" "$output"
    echo "screenshot.sh: wrote $output"
    exit 0
fi

import -window "$wid" "$work/start.png"
convert "$work/start.png" -filter Lanczos -resize "${help_width}x>" "$root/data/help/dialog.png"

# The first control, the Left group's "Header And Footer", has the focus;
# Down selects the next radio button of its group, "Get Lines From File".
xdotool windowfocus --sync "$wid"
sleep 0.3
xdotool key Down
sleep 0.5
import -window "$wid" "$work/file-mode.png"
# The Left group is the left half of the dialog; the picture is the half
# at full size, scaled down only if it is still too wide.
convert "$work/file-mode.png" -gravity NorthWest -crop 50%x100%+0+0 +repage \
    -filter Lanczos -resize "${help_width}x>" "$root/data/help/dialog-file-mode.png"

# The preview: the Left group reads fruit.txt, each line wrapped in the
# Right group's header and footer.  Tab walks the controls in creation
# order: from the Left file radio button to its file name, then past
# Browse, the three counts and Strip Newlines to the Right group's
# "Header And Footer", its header text and so on.
xdotool key Tab
xdotool type --delay 20 "fruit.txt"
xdotool key --delay 60 Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 20 "<li>"
xdotool key --delay 60 Tab space Tab
xdotool type --delay 20 "</li>"
xdotool key --delay 60 Tab space alt+p
pwid=$(window_of Preview "the preview")
sleep 1
import -window "$pwid" "$work/preview.png"
convert "$work/preview.png" -filter Lanczos -resize "${help_width}x>" "$root/data/help/preview.png"
# Both windows: the part of the screen that holds them.
eval "$(xdotool getwindowgeometry --shell "$wid")"
dx=$X dy=$Y dw=$WIDTH dh=$HEIGHT
eval "$(xdotool getwindowgeometry --shell "$pwid")"
left=$((dx < X ? dx : X)) top=$((dy < Y ? dy : Y))
right=$((dx + dw > X + WIDTH ? dx + dw : X + WIDTH))
bottom=$((dy + dh > Y + HEIGHT ? dy + dh : Y + HEIGHT))
import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
    "$root/docs/plaitwork-dialog.png"

for picture in docs/plaitwork-dialog.png data/help/dialog.png data/help/dialog-file-mode.png \
        data/help/preview.png; do
    echo "screenshot.sh: wrote $picture ($(identify -format '%wx%h' "$root/$picture"))"
done
