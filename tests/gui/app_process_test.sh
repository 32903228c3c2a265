#!/bin/sh
# app_process_test.sh PLAITWORK SEND_WM_DELETE
#
# Starts the real program on the current X display, without arguments and
# with a job file, from a working directory that holds no
# plaitwork.ico.  Each time the dialog "Plaitwork" must appear as the
# program's only window, carry the icon from the data directory, and the
# program must end after the window is asked to close the way a window
# manager asks (WM_DELETE_WINDOW).
#
# Then a copy of the program whose data directory holds a damaged icon:
# the dialog appears without an icon and without an error box, and closes.
#
# Run it through with_display.sh.
set -u

app=$1
closer=$2

for tool in xdotool xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

. "$(dirname "$0")/process_test_lib.sh"

# Mapped windows of the program that carry a title: the dialog, and any
# message box it might show.
visible_windows() {
    xdotool search --all --onlyvisible --pid "$pid" --name '.' 2>/dev/null
}
find_dialog() {
    wid=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Plaitwork$' 2>/dev/null | head -n 1)
    [ -n "$wid" ]
}

run_case() {
    name=$1
    shift
    work=$(mktemp -d)
    (cd "$work" && exec "$app" "$@") >"$work/output" 2>&1 &
    pid=$!

    retry 150 find_dialog || {
        has_exited && fail "$name: the program ended without showing its dialog"
        fail "$name: no visible window named Plaitwork appeared"
    }

    # An error or help message box would be a second window; give one
    # that comes with the first idle time the chance to appear.
    sleep 1
    has_exited && fail "$name: the program ended by itself"
    count=$(visible_windows | wc -l)
    [ "$count" -eq 1 ] || {
        for w in $(visible_windows); do echo "window $w: $(xdotool getwindowname "$w")" >&2; done
        fail "$name: expected only the dialog, found $count visible windows"
    }

    icon=$(xprop -id "$wid" _NET_WM_ICON 2>&1 | head -c 40)
    case "$icon" in
        "_NET_WM_ICON(CARDINAL) ="*) ;;
        *) fail "$name: the dialog has no icon ($icon)" ;;
    esac

    close_and_expect_exit "$name" "$wid" 50
    echo "ok: $name"
}

find_error_box() {
    errbox=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Plaitwork Error$' 2>/dev/null | head -n 1)
    [ -n "$errbox" ]
}
error_box_gone() {
    ! find_error_box
}

# A copy of the program whose data directory holds a damaged icon, started
# from a folder that holds another damaged plaitwork.ico: the dialog
# appears without an icon and without any box about it, and works.
run_without_icon() {
    name="damaged icon"
    work=$(mktemp -d)
    # The data directory is found from the program's own place, so a copy
    # (not a link) gets a data directory of its own: everything but the icon.
    data=$(dirname "$app")/../share/plaitwork
    mkdir -p "$work/prefix/bin" "$work/prefix/share/plaitwork" "$work/cwd"
    cp "$app" "$work/prefix/bin/plaitwork"
    for file in "$data"/*; do
        [ "$(basename "$file")" = plaitwork.ico ] || cp "$file" "$work/prefix/share/plaitwork/"
    done
    echo x > "$work/prefix/share/plaitwork/plaitwork.ico"
    echo x > "$work/cwd/plaitwork.ico"
    (cd "$work/cwd" && exec "$work/prefix/bin/plaitwork") >"$work/output" 2>&1 &
    pid=$!

    retry 150 find_dialog || fail "$name: no visible window named Plaitwork appeared"
    # Time for a box to come, were there one.
    sleep 1
    find_error_box && fail "$name: an error box about the icon appeared"
    [ "$(visible_windows | wc -l)" -eq 1 ] || fail "$name: more than the dialog is shown"
    icon=$(xprop -id "$wid" _NET_WM_ICON 2>&1)
    case "$icon" in
        *"not found"*) ;;
        *) fail "$name: the dialog has an icon" ;;
    esac

    close_and_expect_exit "$name" "$wid" 50
    echo "ok: $name"
}

run_case "no arguments"
# A job file as the argument: the dialog opens with it, with no message box.
# (--help and --version print and exit: plaitwork_help_and_version_need_no_display.)
jobs=$(mktemp -d)
printf 'format = 1\noutput = "out.txt"\n[left]\nfile = "in.txt"\n[right]\n' >"$jobs/weekly.plaitwork"
run_case "with a job file" "$jobs/weekly.plaitwork"
# The toolkit's own options and their values are not job files.
run_case "with --display and a job file" --display "$DISPLAY" "$jobs/weekly.plaitwork"
rm -rf "$jobs"
run_without_icon
echo "all process checks passed"
