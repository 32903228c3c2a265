#!/bin/sh
# closing_process_test.sh PLAITWORK SEND_WM_DELETE
#
# Closes the real program's dialog as a user does, under a window manager
# (openbox): a WM_DELETE_WINDOW message to the dialog's X window while the
# merge's progress window shows.  "Go!" is pressed by its label through the
# accessibility interface (press_button.py).  The left input is a FIFO
# this script writes, so that it says when the merge ends:
#   1. early in a long merge (the FIFO still sends lines): the program
#      ends within moments and the old output is kept;
#   2. in the last moments (the FIFO ended, the merge has just replaced
#      the output, its report coming up): the program still ends, and the
#      output holds the whole merge.  A close GTK dropped while the report
#      box held the input left the program running with its box;
#   3. with a message box over the dialog (Go! on the empty form): the
#      program ends, the box with it.
# "Within moments" is a few seconds, for a busy machine: the close takes a
# tenth of a second on a quiet one, and the fault it guards against never
# ends the program.
set -u

app=$1
closer=$2

. "$(dirname "$0")/process_test_lib.sh"
run_in_session_bus "$@"
need_tools xdotool xprop openbox dbus-run-session /usr/bin/python3

press_button=$(absolute "$(dirname "$0")/press_button.py")
# Beside the program, as in the build tree and an installed copy.
cli=$(dirname "$app")/plaitwork-cli

writer=""
stop_writer() {
    [ -n "$writer" ] && kill "$writer" 2>/dev/null
    writer=""
}
trap 'stop_writer; on_exit' EXIT

start_window_manager

# The progress window, or a box, is a second visible window named Plaitwork.
progress_shows() {
    found=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Plaitwork$' 2>/dev/null |
        grep -v "^$dialog\$" | head -n 1)
    [ -n "$found" ]
}
file_is() {
    [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]
}
# Sends the close to the dialog and expects the program to end within
# TENTHS tenths of a second, with status 0.
close_dialog_and_expect_exit() {
    "$closer" "$dialog" || fail "$1: could not send WM_DELETE_WINDOW to the dialog"
    retry "$2" has_exited || fail "$1: the program still runs $(waited "$2") s after its dialog was closed"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

# start_merge: the program in $work, its form filled by a job (the FIFO
# into out.txt); presses Go! and waits for the progress window.
start_merge() {
    mkfifo "$work/left.fifo"
    # More lines than the FIFO sends: the merge ends with the FIFO.
    yes r | head -n 100000 >"$work/right.txt"
    printf 'keep me\n' >"$work/out.txt"
    printf 'format = 1\noutput = "out.txt"\n[left]\nfile = "left.fifo"\n[right]\nfile = "right.txt"\n' \
        >"$work/merge.plaitwork"
    start_accessible merge.plaitwork
    # A line now and then, from a writer that holds the FIFO open until
    # it is told to end the input (USR1) or stopped.
    (
        trap 'exit 0' USR1
        exec 3>"$work/left.fifo"
        while :; do
            printf 'l\n' >&3
            printf 'l\n' >>"$work/sent.txt"
            sleep 0.05
        done
    ) &
    writer=$!
    /usr/bin/python3 "$press_button" "$pid" Go! || fail "could not press Go!"
    retry 100 progress_shows || fail "the progress window did not show"
}

# 1. Early in a long merge.
work=$(mktemp -d)
start_merge
close_dialog_and_expect_exit "closed early in a merge" 50
file_is "$work/out.txt" "keep me" ||
    fail "closed early in a merge: the output was changed: $(head -c 80 "$work/out.txt")"
stop_writer
left=$(ls -A "$work" | tr '\n' ' ')
[ "$left" = "left.fifo merge.plaitwork out.txt output right.txt sent.txt " ] ||
    fail "closed early in a merge: files left: $left"
rm -rf "$work"
work=""
echo "ok: closed early in a merge, the program ended and kept the old output"

# 2. In the last moments: the input ends, the merge replaces the output,
# and the close comes as it does.
work=$(mktemp -d)
start_merge
kill -USR1 "$writer"
wait "$writer"
writer=""
replaced() {
    [ "$(head -n 1 "$work/out.txt")" = l ]
}
retry 100 replaced || fail "the merge did not replace the output"
close_dialog_and_expect_exit "closed as the merge ended" 50
# The whole merge: what plaitwork-cli makes of the lines the FIFO sent.
"$cli" --quiet --left-file "$work/sent.txt" --right-file "$work/right.txt" -o "$work/expected.txt" ||
    fail "plaitwork-cli could not merge the same lines"
cmp -s "$work/out.txt" "$work/expected.txt" ||
    fail "closed as the merge ended: the output is not the whole merge ($(wc -c <"$work/out.txt") bytes of $(wc -c <"$work/expected.txt"))"
cleanup
echo "ok: closed as the merge ended, the program ended with the whole output"

# 3. Over a box: Go! on the empty form brings the box of its first check;
# the dialog's close still ends the program, the box with it.
stop_writer
work=$(mktemp -d)
# A store of its own: the runs above have left their form remembered.
start_accessible --own-store
/usr/bin/python3 "$press_button" "$pid" Go! || fail "could not press Go!"
# The box is titled Plaitwork too.
retry 100 progress_shows || fail "Go! on the empty form brought no box"
close_dialog_and_expect_exit "closed with a box over the dialog" 50
cleanup
echo "ok: closed with a box over the dialog, the program ended"

echo "all closing checks passed"
