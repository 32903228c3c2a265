#!/bin/sh
# focus_after_go_process_test.sh PLAITWORK SEND_WM_DELETE
#
# The real program under a window manager (openbox), worked with keys
# through the X server (xdotool), the control with the keyboard focus read
# through the accessibility interface (focused_control.py).  With the
# focus in the Output File field, Enter runs Go!, and once its box is
# dismissed with Enter the focus must be back in that field, after each
# way a merge ends: merged, an input that cannot be opened, a check that
# refuses the form, and a merge cancelled with Escape in the progress
# window.  The form's controls are disabled while a merge runs, and a
# disabled control loses the focus: it used to come back to no control, so
# that Tab and F1 did nothing until the user clicked.
set -u

app=$1
closer=$2

. "$(dirname "$0")/process_test_lib.sh"
run_in_session_bus "$@"
need_tools xdotool xprop openbox dbus-run-session /usr/bin/python3

focused_control=$(absolute "$(dirname "$0")/focused_control.py")

start_window_manager

work=$(mktemp -d)
printf 'l1\nl2\n' >"$work/left.txt"
printf 'r1\nr2\n' >"$work/right.txt"
printf 'format = 1\noutput = "out.txt"\n[left]\nfile = "left.txt"\n[right]\nfile = "right.txt"\n' \
    >"$work/merge.plaitwork"
start_accessible --own-store merge.plaitwork

windows() {
    xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | wc -l
}
a_box_shows() {
    [ "$(windows)" -gt 1 ]
}
only_the_dialog() {
    [ "$(windows)" -eq 1 ]
}
focus_is() {
    [ "$(/usr/bin/python3 "$focused_control" "$pid")" = "$1" ]
}
output_field_read() {
    field=$(/usr/bin/python3 "$focused_control" "$pid")
    case $field in
        "text|"*) return 0 ;;
        *) return 1 ;;
    esac
}

# The focus put into the Output File field by its mnemonic, as read
# before any merge.
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool key alt+o
retry 100 output_field_read || fail "Alt+O: the Output File field does not have the focus: '$field'"
case $field in
    *"|out.txt") ;;
    *) fail "Alt+O: the focus is not in the Output File field: '$field'" ;;
esac

# enter_and_dismiss LABEL [BETWEEN]: Enter in the field, BETWEEN run
# while the merge is under way (nothing if not given), the box that comes
# dismissed with Enter; the focus must be where it was.
enter_and_dismiss() {
    before=$(/usr/bin/python3 "$focused_control" "$pid")
    xdotool key Return
    if [ $# -gt 1 ]; then
        $2
    fi
    retry 100 a_box_shows || fail "$1: Enter in the Output File field brought no box"
    sleep 0.3
    xdotool key Return
    retry 100 only_the_dialog || fail "$1: Enter did not dismiss the box"
    retry 50 focus_is "$before" ||
        fail "$1: the focus is not back in the Output File field ('$before'), but at '$(/usr/bin/python3 "$focused_control" "$pid")'"
    echo "ok: $1, the focus back at '$before'"
}

enter_and_dismiss "merged"
[ "$(cat "$work/out.txt")" = "$(printf 'l1\nr1\nl2\nr2')" ] || fail "the merge wrote: $(cat "$work/out.txt")"

rm "$work/left.txt"
enter_and_dismiss "the left file missing"

# A form the checks refuse: no output file.
xdotool key ctrl+a BackSpace
retry 50 focus_is "text||" || fail "the Output File field was not emptied"
enter_and_dismiss "no output file"
xdotool type "out.txt"

# A merge cancelled: the left input a FIFO no program writes, so that the
# progress window comes and stays until Escape cancels it.
mkfifo "$work/left.txt"
progress_shows() {
    found=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Plaitwork$' 2>/dev/null |
        grep -v "^$dialog\$" | head -n 1)
    [ -n "$found" ]
}
cancel_in_progress_window() {
    retry 100 progress_shows || fail "cancelled: the progress window did not show"
    progress=$found
    xdotool windowactivate --sync "$progress" 2>/dev/null
    xdotool key Escape
    # The box of the cancel comes in its place.
    progress_gone() {
        ! xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -q "^$progress\$"
    }
    retry 100 progress_gone || fail "cancelled: Escape did not end the merge"
}
enter_and_dismiss "cancelled" cancel_in_progress_window

close_and_expect_exit "dialog" "$dialog" 100
echo "all focus checks passed"
