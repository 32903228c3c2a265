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
#   docs/dialog-LL.png                  the dialog at start in each
#                                       language: en and those of
#                                       po/LINGUAS, full size
# The help window's page pane is about 455 pixels wide at its default size,
# so no help picture is wider than 430.
#
# screenshot.sh --language LL [OUTPUT.png]: the dialog at start in language
# LL (en for English) only, to OUTPUT.png or else docs/dialog-LL.png.
# screenshot.sh --languages: docs/dialog-LL.png of every language only.
#
# The program runs with LANG=C.UTF-8 for English, and with
# LANG=ll_LL.UTF-8 LANGUAGE=ll for a language (locales-all has the
# locales), whatever language the caller's session has.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/build_trees.sh"
languages=""
case "${1:-}" in
    --language)
        [ $# -ge 2 ] || { echo "screenshot.sh: --language needs a language (en, de, ...)" >&2; exit 2; }
        languages=$2
        shift 2 ;;
    --languages)
        languages="en $(grep -v '^#' "$root/po/LINGUAS" | tr '\n' ' ')"
        shift ;;
esac
output=${1:-}
case "$output" in ""|/*) ;; *) output=$(pwd)/$output ;; esac
case "$languages" in
    *" "?*) [ -z "$output" ] || { echo "screenshot.sh: --languages takes no OUTPUT.png" >&2; exit 2; } ;;
esac
help_width=430

if [ "${PLAITWORK_SCREENSHOT_INNER:-}" != 1 ]; then
    "$root/scripts/install-deps.sh" screenshot
    # As scripts/run.sh: the program with its data files (icon, help book)
    # and its catalogues.
    build_tree build
    PLAITWORK_SCREENSHOT_INNER=1 exec "$root/tests/gui/with_display.sh" "$0" \
        ${languages:+--language "$languages"} ${output:+"$output"}
fi

# On the display: start the program from a directory holding only the
# example file, wait for its dialog, give it time to draw, take the
# pictures and end the program.
work=$(mktemp -d)
printf '%s\n' "apples" "pears" "plums" "cherries" >"$work/fruit.txt"
pid=""
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# start_in LL: starts the program in language LL (en: English) with no
# language setting of the caller's left, and with a configuration folder of
# its own, so that it opens with the form as it first is.
start_in() {
    config=$work/config-$1
    mkdir -p "$config"
    if [ "$1" = en ]; then
        set -- LANG=C.UTF-8
    else
        case $1 in
            *_*) lang=$1.UTF-8 ;;
            *) lang=$1_$(printf '%s' "$1" | tr '[:lower:]' '[:upper:]').UTF-8 ;;
        esac
        if ! locale -a | grep -qix "$(printf '%s' "$lang" | sed 's/UTF-8$/utf8/')"; then
            echo "screenshot.sh: no locale $lang (install locales-all)" >&2
            return 1
        fi
        set -- LANG="$lang" LANGUAGE="$1"
    fi
    (cd "$work" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "$@" XDG_CONFIG_HOME="$config" \
        "$root/build/bin/plaitwork") &
    pid=$!
}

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

# dialog_in LL FILE: a picture of the dialog at start in language LL.
dialog_in() {
    start_in "$1" || return 1
    wid=$(window_of Plaitwork "the dialog in $1") || return 1
    sleep 1
    mkdir -p "$(dirname "$2")"
    import -window "$wid" "$2"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "screenshot.sh: wrote ${2#"$root"/} ($(identify -format '%wx%h' "$2"))"
}

if [ -n "$languages" ]; then
    for language in $languages; do
        dialog_in "$language" "${output:-$root/docs/dialog-$language.png}"
    done
    exit 0
fi

start_in en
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
kill "$pid"
wait "$pid" 2>/dev/null || true
for language in en $(grep -v '^#' "$root/po/LINGUAS"); do
    dialog_in "$language" "$root/docs/dialog-$language.png"
done
