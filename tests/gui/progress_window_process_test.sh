#!/bin/sh
# progress_window_process_test.sh PLAITWORK SEND_WM_DELETE LANGUAGE...
#
# The real program merges a FIFO into which this script writes 70 bytes
# and then holds it open, silent, as a stalled producer does; the merge's
# progress window is read through the accessibility interface
# (progress_window.py).  It must say what was read ("70 B read." in the
# program's language) while the input is silent, and every text it shows
# must be drawn inside it.  In English and in each LANGUAGE given, at
# GTK's text sizes 1, 1.5 and 2 (GDK_DPI_SCALE).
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

find_dialog() {
    [ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Plaitwork$' 2>/dev/null)" ]
}

writer=""
stop_writer() {
    if [ -n "$writer" ]; then
        kill "$writer" 2>/dev/null
        wait "$writer" 2>/dev/null
    fi
    writer=""
}
trap 'stop_writer; cleanup' EXIT

# stalled NAME CATALOGUE|- SCALE VARIABLE=VALUE...: the program started in
# the language the variables give and at text size SCALE with a job that
# merges the FIFO "left"; Go! pressed and the progress window read while
# the FIFO, 70 bytes written, stays silent.
stalled() {
    name=$1
    catalogue=$2
    scale=$3
    shift 3
    work=$(mktemp -d)
    mkdir "$work/config"
    mkfifo "$work/left"
    printf 'format = 1\noutput = "out.txt"\n[left]\nfile = "left"\n[right]\nheader = "<"\n' \
        >"$work/job.plaitwork"
    # Opens the FIFO once the merge does, sends one line of 70 bytes and
    # holds it open without a word more until stopped.
    (exec 3>"$work/left" && printf '%069d\n' 0 >&3 && exec sleep 600) &
    writer=$!
    (cd "$work" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "$@" GDK_DPI_SCALE="$scale" \
        XDG_CONFIG_HOME="$work/config" NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge \
        "$app" "$work/job.plaitwork") >"$work/output" 2>&1 &
    pid=$!
    retry 150 find_dialog || fail "$name: no window titled Plaitwork appeared"
    go=$(/usr/bin/python3 "$reader" translate "$catalogue" "Go!")
    merging=$(/usr/bin/python3 "$reader" translate "$catalogue" "Merging the files.")
    /usr/bin/python3 "$presser" "$pid" "$go" || fail "$name: could not press $go"
    # The figure is due at once; the bound is for a loaded machine only.
    /usr/bin/python3 "$window_reader" "$pid" "$merging" 70 "$(waited 50)" \
        "$work/progress.json" ||
        fail "$name: the progress window, read: $(cat "$work/progress.json" 2>/dev/null)"
    kill -0 "$pid" 2>/dev/null || fail "$name: the program ended"
    echo "ok: $name"
    cleanup
    stop_writer
}

for scale in 1 1.5 2; do
    stalled "en at $scale" - "$scale" LANG=C.UTF-8
    for language in "$@"; do
        catalogue=$locale_dir/$language/LC_MESSAGES/plaitwork.mo
        [ -f "$catalogue" ] || fail "$language: no catalogue $catalogue (build plaitwork_catalogues)"
        upper=$(printf '%s' "$language" | tr '[:lower:]' '[:upper:]')
        stalled "$language at $scale" "$catalogue" "$scale" LANG="${language}_$upper.UTF-8" \
            LANGUAGE="$language"
    done
done
echo "the progress window showed the stalled input's figures whole everywhere"
