#!/bin/sh
# help_window_process_test.sh PLAITWORK SEND_WM_DELETE
#
# The real program's help window under a window manager (openbox), worked
# as a user does: "Preview" pressed by its label through the accessibility
# interface (press_button.py), keys pressed through the X server (xdotool),
# and where the windows are read from the window manager.
#   1. With the Preview open, F1 in the dialog opens the help window whole
#      on the work area and in front of every window of the program it
#      covers, with the keyboard focus; it carries the dialog's icon, has
#      nothing below its pages (no status bar) and shows them in the
#      theme's colours (help_window_looks.py);
#   2. Escape closes it; F1 opens it again in front;
#   3. the Preview brought up over it, F1 brings it in front again;
#   4. closed, F1 pressed in the Preview opens it again, whole and in
#      front of every window of the program it covers;
#   5. Ctrl+W closes it; the program runs on until the dialog is closed.
# ctest runs it at GDK_DPI_SCALE 1, 1.5 and 2, and in the dark theme.
set -u

app=$1
closer=$2

. "$(dirname "$0")/process_test_lib.sh"
run_in_session_bus "$@"
need_tools xdotool xprop xwininfo openbox dbus-run-session /usr/bin/python3

here=$(absolute "$(dirname "$0")")

start_window_manager

# The window's frame as the window manager draws it, "X Y WIDTH HEIGHT":
# the window's place on the screen grown by its frame's extents.
frame_of() {
    geometry=$(xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print x, y, w, h }')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ',')
    [ -n "$extents" ] || extents="0 0 0 0"
    # shellcheck disable=SC2086
    set -- $geometry $extents
    echo "$(($1 - $5)) $(($2 - $7)) $(($3 + $5 + $6)) $(($4 + $7 + $8))"
}
# Where a window of the program's stands in the window manager's stacking
# order, bottom first.
stack_place() {
    id=$(printf '0x%x' "$1")
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | tr -d ' ' |
        grep -n -x -i "$id" | cut -d: -f1
}
active_window() {
    printf '%d\n' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')"
}
help_has_focus() {
    [ "$(active_window)" = "$help" ]
}
find_help() {
    find_visible '^Help: ' && help=$found
}
help_gone() {
    ! find_visible '^Help: '
}

# check_in_front LABEL: the help window is whole on the work area and
# above every visible window of the program it overlaps, and has the focus.
check_in_front() {
    retry 50 help_has_focus || fail "$1: the help window does not have the focus"
    # shellcheck disable=SC2046
    set -- "$1" $(frame_of "$help") $(xprop -root _NET_WORKAREA | sed 's/.* = //' | tr -d ',')
    label=$1 hx=$2 hy=$3 hw=$4 hh=$5 ax=$6 ay=$7 aw=$8 ah=$9
    echo "$label: help window at $hx,$hy ${hw}x$hh on the work area $ax,$ay ${aw}x$ah"
    [ "$hx" -ge "$ax" ] && [ "$hy" -ge "$ay" ] && [ $((hx + hw)) -le $((ax + aw)) ] &&
        [ $((hy + hh)) -le $((ay + ah)) ] ||
        fail "$label: the help window is not whole on the work area"
    help_place=$(stack_place "$help")
    for other in $(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null); do
        [ "$other" = "$help" ] && continue
        # shellcheck disable=SC2046
        set -- $(frame_of "$other")
        name=$(xdotool getwindowname "$other")
        wide=$(( (hx + hw < $1 + $3 ? hx + hw : $1 + $3) - (hx > $1 ? hx : $1) ))
        high=$(( (hy + hh < $2 + $4 ? hy + hh : $2 + $4) - (hy > $2 ? hy : $2) ))
        [ "$wide" -gt 0 ] && [ "$high" -gt 0 ] || continue
        other_place=$(stack_place "$other")
        echo "$label: it covers $((wide * high)) px² of '$name' (stacked $help_place over $other_place)"
        [ "$help_place" -gt "$other_place" ] ||
            fail "$label: the help window lies under '$name', $((wide * high)) px² of it hidden"
    done
}
# The window's icons as the window manager reads them.
icon_of() {
    xprop -id "$1" _NET_WM_ICON 2>/dev/null | md5sum
}

work=$(mktemp -d)
start_accessible

# 1. F1 with the Preview open.
/usr/bin/python3 "$here/press_button.py" "$pid" Preview || fail "could not press Preview"
retry 100 find_visible '^Preview$' || fail "no Preview window after pressing Preview"
preview=$found
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool key F1
retry 100 find_help || fail "F1: no help window"
check_in_front "F1 with the Preview open"
[ "$(icon_of "$help")" = "$(icon_of "$dialog")" ] ||
    fail "the help window's icon is not the program's: $(xprop -id "$help" _NET_WM_ICON | head -c 60)"
/usr/bin/python3 "$here/help_window_looks.py" "$pid" || fail "the help window does not look right"

# 2. Escape closes it; F1 brings it back.
xdotool key Escape
retry 50 help_gone || fail "Escape did not close the help window"
has_exited && fail "the program ended with the help window"
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool key F1
retry 100 find_help || fail "F1 after Escape: no help window"
check_in_front "F1 again"

# 3. The Preview over it, then F1 once more.
xdotool windowactivate --sync "$preview" 2>/dev/null
xdotool windowactivate --sync "$dialog" 2>/dev/null
preview_over_help() {
    [ "$(stack_place "$preview")" -gt "$(stack_place "$help")" ]
}
retry 50 preview_over_help || fail "the Preview did not come up over the help window"
xdotool key F1
check_in_front "F1 with the help window open behind the Preview"

# 4. F1 in the Preview, the help window closed.
xdotool key Escape
retry 50 help_gone || fail "Escape did not close the help window the second time"
xdotool windowactivate --sync "$preview" 2>/dev/null
preview_has_focus() {
    [ "$(active_window)" = "$preview" ]
}
retry 50 preview_has_focus || fail "the Preview did not become the active window"
xdotool key F1
retry 100 find_help || fail "F1 in the Preview: no help window"
check_in_front "F1 in the Preview"

# 5. Ctrl+W closes it; the dialog's close ends the program.
xdotool key ctrl+w
retry 50 help_gone || fail "Ctrl+W did not close the help window"
has_exited && fail "the program ended with the help window"
close_and_expect_exit "dialog" "$dialog" 100
echo "all help window checks passed"
