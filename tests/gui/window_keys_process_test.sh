#!/bin/sh
# window_keys_process_test.sh PLAITWORK SEND_WM_DELETE
#
# Ctrl+W, Ctrl+Q and F1 in the real program under a window manager (openbox),
# pressed through the X server (xdotool) in the window the window manager
# has made active; the windows found by name through the window manager,
# Go! and Preview pressed by their labels through the accessibility
# interface (press_button.py).  F1 in the progress window opens the help
# window, which Escape closes, the merge running on.  Ctrl+W closes the
# window it is pressed in as its close box does:
#   1. the progress window: the merge is cancelled, the old output kept;
#   2. the Preview: it goes, the program runs on;
#   3. the dialog: the program ends.
# Ctrl+Q ends the program as closing the dialog does:
#   4. in the help window, the dialog open behind it;
#   5. in the progress window: the merge cancelled, the old output kept.
set -u

app=$1
closer=$2

. "$(dirname "$0")/process_test_lib.sh"
run_in_session_bus "$@"
need_tools xdotool xprop openbox dbus-run-session /usr/bin/python3

press_button=$(absolute "$(dirname "$0")/press_button.py")

writer=""
stop_writer() {
    [ -n "$writer" ] && kill "$writer" 2>/dev/null
    writer=""
}
trap 'stop_writer; on_exit' EXIT

start_window_manager

is_visible() {
    xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | grep -q "^$1\$"
}
is_gone() {
    ! is_visible "$1"
}
# press_in WINDOW KEYS: KEYS pressed with WINDOW made the active one.
press_in() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    sleep 0.2
    xdotool key "$2"
}
progress_shows() {
    found=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Plaitwork$' 2>/dev/null |
        grep -v "^$dialog\$" | head -n 1)
    [ -n "$found" ]
}
expect_exit() {
    retry "$2" has_exited || fail "$1: the program still runs $(waited "$2") s later"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$1: exit status $status"
}

# start: the program in a fresh $work, its form a job that merges a FIFO,
# which a writer feeds a line now and then, into out.txt, which holds
# "keep me".
start() {
    work=$(mktemp -d)
    mkfifo "$work/left.fifo"
    yes r | head -n 100000 >"$work/right.txt"
    printf 'keep me\n' >"$work/out.txt"
    printf 'format = 1\noutput = "out.txt"\n[left]\nfile = "left.fifo"\n[right]\nfile = "right.txt"\n' \
        >"$work/merge.plaitwork"
    start_accessible --own-store merge.plaitwork
}
start_merge() {
    (
        trap 'exit 0' USR1
        exec 3>"$work/left.fifo"
        while :; do
            printf 'l\n' >&3
            sleep 0.05
        done
    ) &
    writer=$!
    /usr/bin/python3 "$press_button" "$pid" Go! || fail "could not press Go!"
    retry 100 progress_shows || fail "the progress window did not show"
    progress=$found
}
old_output_kept() {
    [ "$(cat "$work/out.txt")" = "keep me" ] ||
        fail "$1: the output was changed: $(head -c 80 "$work/out.txt")"
}

# F1, then Ctrl+W, in the progress window.
start
start_merge
press_in "$progress" F1
retry 100 find_visible '^Help: ' || fail "F1 in the progress window: no help window"
help=$found
is_visible "$progress" || fail "F1 in the progress window: the progress window went"
press_in "$help" Escape
retry 50 is_gone "$help" || fail "Escape did not close the help window"
echo "ok: F1 in the progress window opened the help"

# 1. Ctrl+W in the progress window.
press_in "$progress" ctrl+w
retry 100 is_gone "$progress" || fail "Ctrl+W did not close the progress window"
# The report of the cancel, over the dialog.
box_shows() {
    [ "$(xdotool search --all --onlyvisible --pid "$pid" --name '' 2>/dev/null | wc -l)" -gt 1 ]
}
retry 100 box_shows || fail "Ctrl+W in the progress window: no report of the cancel"
xdotool key Return
stop_writer
old_output_kept "Ctrl+W in the progress window"
echo "ok: Ctrl+W in the progress window cancelled the merge"

# 2. Ctrl+W in the Preview.
/usr/bin/python3 "$press_button" "$pid" Preview || fail "could not press Preview"
retry 100 find_visible '^Preview$' || fail "no Preview window after pressing Preview"
preview=$found
press_in "$preview" ctrl+w
retry 100 is_gone "$preview" || fail "Ctrl+W did not close the Preview"
has_exited && fail "the program ended with the Preview"
echo "ok: Ctrl+W closed the Preview"

# 3. Ctrl+W in the dialog.
press_in "$dialog" ctrl+w
expect_exit "Ctrl+W in the dialog" 50
echo "ok: Ctrl+W in the dialog ended the program"
rm -rf "$work"

# 4. Ctrl+Q in the help window.
start
press_in "$dialog" F1
retry 100 find_visible '^Help: ' || fail "F1: no help window"
help=$found
press_in "$help" ctrl+q
expect_exit "Ctrl+Q in the help window" 50
echo "ok: Ctrl+Q in the help window ended the program"
rm -rf "$work"

# 5. Ctrl+Q in the progress window, early in a merge.
start
start_merge
press_in "$progress" ctrl+q
expect_exit "Ctrl+Q during a merge" 50
stop_writer
old_output_kept "Ctrl+Q during a merge"
echo "ok: Ctrl+Q during a merge ended the program and kept the old output"

echo "all window key checks passed"
