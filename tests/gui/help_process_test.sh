#!/bin/sh
# help_process_test.sh PLAITWORK SEND_WM_DELETE
#
# Runs the real program on the current X display (run it through
# with_display.sh) and works its help window as a user does:
#   1. the dialog "Plaitwork" appears with no message box before it, so the
#      help book was found;
#   2. pressing "Help", found by its label through the accessibility
#      interface (press_button.py), opens the help window "Help: ..." at its
#      start page;
#   3. the dialog is closed the way a window manager closes it
#      (WM_DELETE_WINDOW): it goes, the help window stays, and a click on a
#      link in the help window is still answered, so the program runs on;
#   4. the help window is closed the same way, and the program ends with
#      status 0.
set -u

app=$1
closer=$2

. "$(dirname "$0")/process_test_lib.sh"
# The accessibility interface needs a session bus of its own.
run_in_session_bus "$@"
need_tools xdotool dbus-run-session /usr/bin/python3

# True once no window of the program (visible or not) is this one.
window_gone() {
    ! xdotool search --pid "$pid" '' 2>/dev/null | grep -qx "$1"
}
title_is() {
    [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]
}

work=$(mktemp -d)
# With its accessibility bridge on, so that press_button.py finds "Help".
(cd "$work" && NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge exec "$app") >"$work/output" 2>&1 &
pid=$!

# 1. The dialog.  A message box about the help book is modal and comes
# before the dialog is shown, so a visible dialog means the book loaded.
retry 150 find_visible '^Plaitwork$' || {
    has_exited && fail "the program ended without showing its dialog"
    find_visible 'plaitwork\.htb' && fail "the help book was not found: $(xdotool getwindowname "$found")"
    fail "no visible window named Plaitwork appeared"
}
dialog=$found

# 2. Press "Help".
/usr/bin/python3 "$(dirname "$0")/press_button.py" "$pid" Help || fail "could not press Help"
retry 100 find_visible '^Help: ' || fail "no help window after pressing Help"
help=$found
[ "$help" != "$dialog" ] || fail "the help window is the dialog"
title_is "$help" "Help: Plaitwork Help" ||
    fail "the help window does not show the start page: '$(xdotool getwindowname "$help")'"

# 3. Close the dialog as a window manager does.
"$closer" "$dialog" || fail "could not send WM_DELETE_WINDOW to the dialog"
retry 100 window_gone "$dialog" || fail "the dialog is still there after its close request"
has_exited && fail "the program ended although its help window was open"
find_visible '^Help: ' || fail "the help window went with the dialog"

# The help window still answers: its first line is the link "Next: Quick
# start", which leads to the page titled "Quick start".  The page is drawn
# by the help window itself and shows no links to the accessibility
# interface, so this click goes to the link's place in the window.
xdotool mousemove --window "$help" 315 18 click 1
retry 100 title_is "$help" "Help: Quick start" ||
    fail "the help window did not follow a link after the dialog closed ('$(xdotool getwindowname "$help" 2>/dev/null)')"

# 4. Close the help window: the program ends.
close_and_expect_exit "help window" "$help" 100
echo "all help process checks passed"
