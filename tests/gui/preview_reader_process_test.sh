#!/bin/sh
# preview_reader_process_test.sh PLAITWORK SEND_WM_DELETE
#
# The real program's Preview as a screen reader meets it, under a window
# manager (openbox): a job with CR LF line ends, a tab, a non-ASCII word
# and padding is opened, Preview pressed by its label through the
# accessibility interface (press_button.py), and the view read through it
# (preview_reader.py):
#   1. the view that has the focus is a text named "Preview of the output"
#      whose text interface gives the output as plaitwork-cli writes it,
#      byte for byte, and whose description tells what the view draws;
#   2. Down, End, Up, Home, Page Down and Page Up, pressed through the X
#      server, move the current line: the caret read back stands at its
#      start, and its first character lies inside the view on the screen
#      (scrolled into sight).
set -u

app=$1
closer=$2

. "$(dirname "$0")/process_test_lib.sh"
run_in_session_bus "$@"
need_tools xdotool xprop openbox dbus-run-session /usr/bin/python3

here=$(absolute "$(dirname "$0")")
cli=$(dirname "$app")/plaitwork-cli

start_window_manager

# 3 left lines against 60 right ones, padded: 120 lines, fewer than the
# preview's 200, so the preview holds the whole output.
work=$(mktemp -d)
printf 'alpha\tone\ncaf\303\251\ngamma\n' >"$work/left.txt"
seq 1 60 | sed 's/^/right /' >"$work/right.txt"
(cd "$work" && "$cli" --left-file left.txt --right-file right.txt --pad-shorter \
    --line-ends crlf -o expected.txt --save-job job.plaitwork >/dev/null) ||
    fail "plaitwork-cli could not save the job"
(cd "$work" && "$cli" --job job.plaitwork >/dev/null) || fail "plaitwork-cli could not merge"
lines=$(wc -l <"$work/expected.txt")
[ "$lines" -eq 120 ] || fail "the expected output has $lines lines, not 120"

start_accessible job.plaitwork
/usr/bin/python3 "$here/press_button.py" "$pid" Preview || fail "could not press Preview"
retry 100 find_visible '^Preview$' || fail "no Preview window after pressing Preview"
preview=$found
xdotool windowactivate --sync "$preview" 2>/dev/null

# 1. What the reader reads.
/usr/bin/python3 "$here/preview_reader.py" "$pid" text "$work/expected.txt" ||
    fail "the Preview does not read as its text"

# 2. The keys move the current line.
caret_on() {
    /usr/bin/python3 "$here/preview_reader.py" "$pid" line "$1" || fail "$2"
}
xdotool key Down Down
caret_on 2 "Down twice does not move the current line to the third"
xdotool key End
caret_on $((lines - 1)) "End does not move the current line to the last"
xdotool key Up
caret_on $((lines - 2)) "Up does not move the current line up"
xdotool key Home
caret_on 0 "Home does not move the current line to the first"
# Page Down moves by the view's rows less one: the rows read from the
# view's height and the current line's on the screen.
xdotool key Next
paged=$(/usr/bin/python3 - "$pid" "$here" <<'EOF'
import sys, time
sys.path.insert(0, sys.argv[2])
import preview_reader
view = preview_reader.wait_for(time.monotonic() + 30,
                               lambda: preview_reader.preview_view(int(sys.argv[1])))
time.sleep(1)
line, caret, text = preview_reader.caret_line(view)
box, area, inside = preview_reader.in_sight(view, caret)
print(line, max(1, area[3] // box[3] - 1))
EOF
)
echo "Page Down: the current line is line ${paged% *}, a page ${paged#* } lines"
[ -n "$paged" ] && [ "${paged% *}" = "${paged#* }" ] ||
    fail "Page Down moved the current line to ${paged% *}, not by a page"
xdotool key Prior
caret_on 0 "Page Up does not move the current line back to the first"

close_and_expect_exit "dialog" "$dialog" 100
echo "all preview reader checks passed"
