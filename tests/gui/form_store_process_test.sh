#!/bin/sh
# form_store_process_test.sh PLAITWORK SEND_WM_DELETE
#
# The remembered form is the user's alone.  The real program is started
# with a private XDG_CONFIG_HOME and closed as a window manager closes it
# (WM_DELETE_WINDOW); then, with stat:
#
# - under umask 000 and 022, each folder it made for the form (three
#   levels, none there before) is 0700 and form.ini 0600, and the folder
#   that was there before keeps its 0755;
# - a form.ini and a plaitwork folder from before, 0644 and 0755, leave
#   form.ini 0600 and the folder as it was; run as root, a form.ini of
#   0400 keeps its 0400;
# - a full form.ini whose [right] header-skip line is deleted comes back,
#   written again at the close, with every other value as it was and that
#   count at its default, 0.
#
# Run it through with_display.sh.
set -u

app=$1
closer=$2

command -v xdotool >/dev/null 2>&1 || { echo "FAIL: xdotool is missing" >&2; exit 1; }

. "$(dirname "$0")/process_test_lib.sh"

configs=$(mktemp -d)
trap 'cleanup; rm -rf "$configs"' EXIT

find_dialog() {
    wid=$(xdotool search --all --onlyvisible --pid "$pid" --name '^Plaitwork$' 2>/dev/null | head -n 1)
    [ -n "$wid" ]
}

# run_and_close LABEL UMASK CONFIG_HOME: the program from start to close.
run_and_close() {
    work=$(mktemp -d)
    (cd "$work" && umask "$2" && XDG_CONFIG_HOME=$3 exec "$app") >"$work/output" 2>&1 &
    pid=$!
    retry 150 find_dialog || fail "$1: no visible window named Plaitwork appeared"
    close_and_expect_exit "$1" "$wid" 50
}

# expect_mode LABEL PATH MODE
expect_mode() {
    [ -e "$2" ] || fail "$1: $2 is missing"
    mode=$(stat -c %a "$2")
    [ "$mode" = "$3" ] || fail "$1: $2 is $mode, not $3"
}

for mask in 000 022; do
    label="umask $mask, no folders yet"
    there=$configs/$mask
    mkdir "$there"
    chmod 0755 "$there"
    run_and_close "$label" "$mask" "$there/made/config"
    expect_mode "$label" "$there" 755
    for folder in made made/config made/config/plaitwork; do
        expect_mode "$label" "$there/$folder" 700
    done
    expect_mode "$label" "$there/made/config/plaitwork/form.ini" 600
    grep -q '^version=1$' "$there/made/config/plaitwork/form.ini" || fail "$label: form.ini holds no form"
    echo "ok: $label"
done

label="a form and its folder from before"
there=$configs/before
mkdir -p "$there/plaitwork"
chmod 0755 "$there" "$there/plaitwork"
printf 'version=0\n' >"$there/plaitwork/form.ini"
chmod 0644 "$there/plaitwork/form.ini"
run_and_close "$label" 022 "$there"
expect_mode "$label" "$there/plaitwork" 755
expect_mode "$label" "$there/plaitwork/form.ini" 600
grep -q '^version=1$' "$there/plaitwork/form.ini" || fail "$label: form.ini was not stored"
echo "ok: $label"

# Only root may write a file of 0400; anyone else keeps the old form.
if [ "$(id -u)" -eq 0 ]; then
    label="a form of 0400"
    chmod 0400 "$there/plaitwork/form.ini"
    run_and_close "$label" 022 "$there"
    expect_mode "$label" "$there/plaitwork/form.ini" 400
    echo "ok: $label"
fi
label="a form with one line deleted"
there=$configs/one-deleted
mkdir -p "$there/plaitwork"
cat >"$there/plaitwork/form.ini" <<'FORM'
version=1
output=out.txt
pad-shorter=1
[left]
file=left.txt
include=3
skip=2
header-skip=4
strip-newlines=1
header=<h>
header-newline=1
footer=<f>
footer-newline=1
reads-file=1
[right]
file=right.txt
include=6
skip=7
header-skip=5
strip-newlines=1
header=<r>
header-newline=1
footer=</r>
footer-newline=1
reads-file=1
FORM
# The program's own spelling of that form, from one start and close.
run_and_close "$label, whole" 022 "$there"
cp "$there/plaitwork/form.ini" "$configs/whole.ini"
grep -q '^footer=</r>$' "$configs/whole.ini" || fail "$label: the whole form was not kept"
awk '/^\[/ { group = $0 } !(group == "[right]" && /^header-skip=/)' "$configs/whole.ini" \
    >"$there/plaitwork/form.ini"
run_and_close "$label" 022 "$there"
awk '/^\[/ { group = $0 } group == "[right]" && /^header-skip=/ { $0 = "header-skip=0" } { print }' \
    "$configs/whole.ini" >"$configs/expected.ini"
diff "$configs/expected.ini" "$there/plaitwork/form.ini" >&2 || fail "$label: the form was not kept"
echo "ok: $label"

echo "all form store checks passed"
