#!/bin/sh
# progress_window_process_test.sh PLAITWORK SEND_WM_DELETE LANGUAGE...
#
# The real program's progress window, read through the accessibility
# interface (progress_window.py) while a merge runs, in English and in each
# LANGUAGE given, at GTK's text sizes 1, 1.5 and 2 (GDK_DPI_SCALE):
# - stalled: the merge reads a FIFO into which this script writes 70 bytes
#   and then holds it open, silent, as a stalled producer does; the window
#   must say what was read ("70 B read." in the program's language) while
#   the input is silent;
# - remaining: the merge reads two files of 20 MB into a FIFO that this
#   script opens and never reads, so that it stops part way; the window
#   must show a remaining time, and its sizes spelled as the program's
#   catalogue spells them for plaitwork-cli --progress ("Mio" in French),
#   so that a language spells a size one way throughout.
# Each time every text the window shows must be drawn inside it.
#
# Run it through with_display.sh.
set -u

app=$1
closer=$2  # for process_test_lib.sh
shift 2

. "$(dirname "$0")/process_test_lib.sh"
run_in_session_bus "$app" "$closer" "$@"
need_tools xdotool dbus-run-session /usr/bin/python3

reader=$(absolute "$(dirname "$0")/dialog_language.py")
window_reader=$(absolute "$(dirname "$0")/progress_window.py")
presser=$(absolute "$(dirname "$0")/press_button.py")
locale_dir=$(dirname "$app")/../share/locale
inputs=$(mktemp -d)
# Many short lines, so that the merge's rate is a line merge's.
yes 'a line of the left file' | head -c 20000000 >"$inputs/left.txt"
yes 'a line of the right file' | head -c 20000000 >"$inputs/right.txt"

writer=""
stop_writer() {
    if [ -n "$writer" ]; then
        kill "$writer" 2>/dev/null
        wait "$writer" 2>/dev/null
    fi
    writer=""
}
trap 'stop_writer; cleanup; rm -rf "$inputs"' EXIT

# merging NAME CATALOGUE|- SCALE JOB-TEXT VARIABLE=VALUE...: the program
# started in the language the variables give and at text size SCALE with
# the job JOB-TEXT in $work, which the caller made; Go! pressed.  Sets
# $catalogue for translate.
merging() {
    name=$1
    catalogue=$2
    scale=$3
    printf '%s' "$4" >"$work/job.plaitwork"
    shift 4
    (cd "$work" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "$@" GDK_DPI_SCALE="$scale" \
        XDG_CONFIG_HOME="$work/config" NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge \
        "$app" "$work/job.plaitwork") >"$work/output" 2>&1 &
    pid=$!
    retry 150 find_dialog || fail "$name: no window titled Plaitwork appeared"
    go=$(translate "Go!")
    /usr/bin/python3 "$presser" "$pid" "$go" || fail "$name: could not press $go"
}

translate() {
    /usr/bin/python3 "$reader" translate "$catalogue" "$1"
}

# read_window NAME ARGUMENT...: progress_window.py's reading; the bounds
# are for a loaded machine only.
read_window() {
    name=$1
    shift
    /usr/bin/python3 "$window_reader" "$pid" "$(waited 50)" "$work/progress.json" "$@" ||
        fail "$name: the progress window, read: $(cat "$work/progress.json" 2>/dev/null)"
    kill -0 "$pid" 2>/dev/null || fail "$name: the program ended"
    echo "ok: $name"
    cleanup
    stop_writer
}

# stalled NAME CATALOGUE|- SCALE VARIABLE=VALUE...
stalled() {
    work=$(mktemp -d)
    mkdir "$work/config"
    mkfifo "$work/left"
    # Opens the FIFO once the merge does, sends one line of 70 bytes and
    # holds it open without a word more until stopped.
    (exec 3>"$work/left" && printf '%069d\n' 0 >&3 && exec sleep 600) &
    writer=$!
    name=$1
    catalogue=$2
    scale=$3
    shift 3
    merging "stalled, $name" "$catalogue" "$scale" \
        "$(printf 'format = 1\noutput = "out.txt"\n[left]\nfile = "left"\n[right]\nheader = "<"\n')" "$@"
    read_window "$name" figure "$(translate "Merging the files.")" 70
}

# remaining NAME CATALOGUE|- SCALE VARIABLE=VALUE...
remaining() {
    work=$(mktemp -d)
    mkdir "$work/config"
    mkfifo "$work/out"
    # Opens the output FIFO as its reader once the merge opens it, and
    # reads nothing.
    (exec 3<"$work/out" && exec sleep 600) &
    writer=$!
    name=$1
    catalogue=$2
    scale=$3
    shift 3
    merging "remaining, $name" "$catalogue" "$scale" "$(printf 'format = 1\noutput = "out"\n[left]\nfile = "%s"\n[right]\nfile = "%s"\n' \
        "$inputs/left.txt" "$inputs/right.txt")" "$@"
    prefix=$(translate "Remaining time: %s")
    read_window "$name" line "${prefix%%%s*}" "$(translate "%s MiB")"
}

for scale in 1 1.5 2; do
    for scenario in stalled remaining; do
        "$scenario" "en at $scale" - "$scale" LANG=C.UTF-8
        for language in "$@"; do
            catalogue=$locale_dir/$language/LC_MESSAGES/plaitwork.mo
            [ -f "$catalogue" ] ||
                fail "$language: no catalogue $catalogue (build plaitwork_catalogues)"
            upper=$(printf '%s' "$language" | tr '[:lower:]' '[:upper:]')
            "$scenario" "$language at $scale" "$catalogue" "$scale" \
                LANG="${language}_$upper.UTF-8" LANGUAGE="$language"
        done
    done
done
echo "the progress window showed its figures whole everywhere"
