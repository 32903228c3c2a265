#!/bin/sh
# open_failure_process_test.sh PLAITWORK SEND_WM_DELETE LANGUAGE...
#
# The real program's box for an input it cannot open, read through the
# accessibility interface (open_failure_box.py), in English and in each
# LANGUAGE given: with a job whose left file is missing from a folder of a
# long name, and one whose right file is a link to itself, Go! (pressed by
# its name) must bring a box that gives the catalogue's sentence, the
# system's reason in that language ("No such file or directory", "Too
# many levels of symbolic links") and the file's whole name, drawn inside
# the box and on the screen: a window's title cuts a long name short.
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
box_reader=$(absolute "$(dirname "$0")/open_failure_box.py")
presser=$(absolute "$(dirname "$0")/press_button.py")
locale_dir=$(dirname "$app")/../share/locale

# failing NAME CATALOGUE|- SIDE ERRNO FILE VARIABLE=VALUE...: the program
# started with a job whose SIDE file is FILE, the other side a header; Go!
# pressed and the box read.
failing() {
    name=$1
    catalogue=$2
    side=$3
    error=$4
    file=$5
    shift 5
    other=left
    [ "$side" = left ] && other=right
    printf 'format = 1\noutput = "out.txt"\n[%s]\nfile = "%s"\n[%s]\nheader = "<"\n' \
        "$side" "$file" "$other" >"$work/job.plaitwork"
    (cd "$work" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "$@" \
        XDG_CONFIG_HOME="$work/config" NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge \
        "$app" "$work/job.plaitwork") >"$work/output" 2>&1 &
    pid=$!
    retry 150 find_dialog || fail "$name: no window titled Plaitwork appeared"
    go=$(/usr/bin/python3 "$reader" translate "$catalogue" "Go!")
    /usr/bin/python3 "$presser" "$pid" "$go" || fail "$name: could not press $go"
    env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "$@" \
        /usr/bin/python3 "$box_reader" "$pid" "$catalogue" "$side" "$error" "$file" \
        $(xdotool getdisplaygeometry) ||
        fail "$name: the box of the failed open"
    echo "ok: $name"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}

# both NAME CATALOGUE|- VARIABLE=VALUE...; ENOENT is 2 and ELOOP 40 on Linux.
both() {
    label=$1
    catalogue=$2
    shift 2
    work=$(mktemp -d)
    mkdir "$work/config"
    deep=$work/$(printf '%0120d' 0 | tr 0 d)
    mkdir "$deep"
    failing "$label, a missing left file" "$catalogue" left 2 "$deep/$(printf '%0120d' 0 | tr 0 n).txt" \
        "$@"
    ln -s "$work/loop.txt" "$work/loop.txt"
    failing "$label, a right file linked to itself" "$catalogue" right 40 "$work/loop.txt" "$@"
    cleanup
}

both en - LANG=C.UTF-8
for language in "$@"; do
    catalogue=$locale_dir/$language/LC_MESSAGES/plaitwork.mo
    [ -f "$catalogue" ] || fail "$language: no catalogue $catalogue (build plaitwork_catalogues)"
    upper=$(printf '%s' "$language" | tr '[:lower:]' '[:upper:]')
    both "$language" "$catalogue" LANG="${language}_$upper.UTF-8" LANGUAGE="$language"
done
echo "the boxes of failed opens gave their reasons and whole names everywhere"
