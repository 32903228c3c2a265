#!/bin/sh
# keyboard_process_test.sh PLAITWORK SEND_WM_DELETE
#
# The real program driven by key presses (xdotool, XTest) as a user types
# them: Alt+G presses Go!, Enter in the output field runs Go!, Alt+L and
# Alt+W choose a file for the Left side through its Browse button, Alt+B
# opens the output's chooser, and Alt+H and F1 open the help window.  Go!
# with the form as it starts shows a message box, which shows that it ran.
#
# Run it through with_display.sh.
set -u

app=$1
closer=$2

command -v xdotool >/dev/null 2>&1 || { echo "FAIL: xdotool is missing" >&2; exit 1; }

. "$(dirname "$0")/process_test_lib.sh"

# Titles of the program's mapped windows, one a line, sorted.  A message
# box is titled Plaitwork, as the dialog.
titles() {
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null); do
        printf '%s\n' "$(xdotool getwindowname "$w" 2>/dev/null)"
    done | sort
}
only_dialog() {
    [ "$(titles)" = "Plaitwork" ]
}
dialog_and() {
    [ "$(titles)" = "$(printf '%s\n%s\n' "$1" Plaitwork | sort)" ]
}
focus_dialog() {
    xdotool windowfocus --sync "$dialog" 2>/dev/null
    sleep 0.3
}
# expect_key LABEL KEYS WINDOW-TITLE CLOSE-KEY: presses KEYS in the dialog
# and expects a window with that title beside it, then closes it with
# CLOSE-KEY and expects the dialog alone again.
expect_key() {
    focus_dialog
    xdotool key $2
    retry 50 dialog_and "$3" || fail "$1: expected a window '$3', have: $(titles | tr '\n' '|')"
    xdotool key "$4"
    retry 50 only_dialog || fail "$1: the window '$3' did not close"
}

work=$(mktemp -d)
(cd "$work" && exec "$app") >"$work/output" 2>&1 &
pid=$!
find_dialog() {
    dialog=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Plaitwork$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ]
}
retry 100 find_dialog || fail "the dialog did not appear"
sleep 0.5

expect_key "Alt+G" "alt+g" "Plaitwork" Return
focus_dialog
xdotool key alt+o
xdotool type "out.txt"
expect_key "Enter in the output field" "Return" "Plaitwork" Return
expect_key "Alt+L, Alt+W" "alt+l alt+w" "Choose a file" Escape
expect_key "Alt+B" "alt+b" "Choose a file to Save" Escape
focus_dialog
xdotool key alt+h
retry 50 dialog_and "Help: Plaitwork Help" || fail "Alt+H: no help window, have: $(titles | tr '\n' '|')"
help=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Help: ' | head -n 1)
"$closer" "$help"
retry 50 only_dialog || fail "the help window did not close"
focus_dialog
xdotool key F1
retry 50 dialog_and "Help: Plaitwork Help" || fail "F1: no help window, have: $(titles | tr '\n' '|')"
echo "ok: Alt+G, Enter, Alt+L/Alt+W, Alt+B, Alt+H and F1"
