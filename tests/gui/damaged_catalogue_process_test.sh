#!/bin/sh
# damaged_catalogue_process_test.sh PLAITWORK SEND_WM_DELETE
#
# The real program beside a German catalogue damaged on purpose, chosen by
# LANG alone, read through the accessibility interface (dialog_language.py):
# a translation with placeholders its English text lacks ("%s%p%x", "%n")
# was a format string that crashed the dialog when Go! showed the progress
# window, and a plural formula nested 200,000 deep crashed it at start.
# Each time the program is started with a job whose left file is a FIFO, so
# that the merge waits long enough for its progress window to show; Go! is
# pressed by its German name, the progress window is read, the FIFO is
# written, and the report is read.  The translations that do not fit give
# their English texts, every other text stays German, the merge is written
# and the program runs on.
#
# Run it through with_display.sh.
set -u

# The accessibility interface needs a session bus of its own.
if [ -z "${PLAITWORK_SESSION_BUS:-}" ]; then
    PLAITWORK_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

app=$1
closer=$2  # for process_test_lib.sh

for tool in xdotool dbus-run-session msgfmt msgunfmt /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

. "$(dirname "$0")/process_test_lib.sh"

reader=$(absolute "$(dirname "$0")/dialog_language.py")
presser=$(absolute "$(dirname "$0")/press_button.py")
built=$(dirname "$app")/../share/locale/de/LC_MESSAGES/plaitwork.mo
copy=$(mktemp -d)
trap 'cleanup; rm -rf "$copy"' EXIT
locale -a | grep -qx 'de_DE.utf8' || fail "no de_DE.utf8 locale installed (locales-all)"
[ -f "$built" ] || fail "no catalogue $built (build plaitwork_catalogues)"

mkdir -p "$copy/bin" "$copy/share/locale/de/LC_MESSAGES"
cp "$app" "$copy/bin/"
cp -R "$(dirname "$app")/../share/plaitwork" "$copy/share/"
msgunfmt "$built" -o "$copy/de.po" || fail "msgunfmt could not read $built"

# holds FILE.json PYTHON-EXPRESSION VALUE: true when the expression holds for the
# texts read into FILE.json (a list, or a message box's "texts"), with
# VALUE as `german`.
holds() {
    /usr/bin/python3 -c '
import json, sys
value = json.load(open(sys.argv[1], encoding="utf-8"))
texts = value["texts"] if isinstance(value, dict) else value
sys.exit(0 if eval(sys.argv[2], {"texts": texts, "german": sys.argv[3]}) else 1)' "$@"
}

# expect FILE EXPRESSION VALUE WHAT: fails with WHAT and what was read
# unless the expression holds for $work/FILE.
expect() {
    holds "$work/$1" "$2" "$3" || fail "$name: $4: $(cat "$work/$1")"
}

# run_with NAME EDIT ELAPSED REPORT-END: the catalogue changed by the
# Python statement EDIT (on the text of the .po file, in `po`), the
# program started with the job, Go! pressed, the progress window and the
# report read; the elapsed time must start with ELAPSED and the report
# end with REPORT-END.  The texts
# the change leaves as they were are looked up in the build's catalogue
# (Python's reader, too, gives up on the deep formula).
run_with() {
    name=$1
    /usr/bin/python3 -c '
import re, sys
po = open(sys.argv[1], encoding="utf-8").read()
exec(sys.argv[2])
open(sys.argv[3], "w", encoding="utf-8").write(po)' "$copy/de.po" "$2" "$copy/$name.po" ||
        fail "$name: the catalogue could not be changed"
    catalogue=$copy/share/locale/de/LC_MESSAGES/plaitwork.mo
    msgfmt -o "$catalogue" "$copy/$name.po" || fail "$name: msgfmt failed"

    work=$(mktemp -d)
    mkdir "$work/config"
    mkfifo "$work/left"
    printf 'format = 1\noutput = "out.txt"\n[left]\nfile = "left"\n[right]\nheader = "<"\n' \
        >"$work/job.plaitwork"
    (cd "$work" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=de_DE.UTF-8 \
        XDG_CONFIG_HOME="$work/config" NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge \
        "$copy/bin/$(basename "$app")" "$work/job.plaitwork") >"$work/output" 2>&1 &
    pid=$!
    retry 150 find_dialog || fail "$name: no window titled Plaitwork appeared"
    go=$(/usr/bin/python3 "$reader" translate "$built" "Go!")
    [ "$go" != "Go!" ] || fail "$name: Go! has no German name in the catalogue"
    /usr/bin/python3 "$presser" "$pid" "$go" || fail "$name: could not press $go"
    /usr/bin/python3 "$reader" progress "$pid" "$work/progress.json" ||
        fail "$name: no progress window after $go"
    merging=$(/usr/bin/python3 "$reader" translate "$built" "Merging the files.")
    expect progress.json 'any(t.startswith(german) for t in texts)' "$merging" \
        "the progress window does not say \"$merging\""
    expect progress.json 'any(t.startswith(german) for t in texts)' "$3" \
        "the progress window has no \"$3\""
    printf 'one\ntwo\n' >"$work/left"
    /usr/bin/python3 "$reader" message-box "$pid" "$work/box.json" ||
        fail "$name: no report after the merge"
    merged=$(/usr/bin/python3 "$reader" translate "$built" "Files merged successsfully.")
    expect box.json 'any(t.startswith(german) for t in texts)' "$merged" \
        "the report is not \"$merged ...\""
    expect box.json 'any(t.endswith(german) for t in texts)' "$4" \
        "the report does not end \"$4\""
    [ "$(cat "$work/out.txt")" = "$(printf '<one\n<two')" ] ||
        fail "$name: the merge wrote $(od -c "$work/out.txt" | head -5)"
    kill -0 "$pid" 2>/dev/null || fail "$name: the program ended"
    echo "ok: $name"
    cleanup
}

# The translations of the progress window's times take values the English
# texts do not pass: wxString::Format would read them from nowhere.
run_with placeholders '
po = po.replace("msgstr \"Verstrichene Zeit: %s\"", "msgstr \"Verstrichene Zeit: %s%p%x\"")
po = re.sub(r"(msgid \"Remaining time: %s\"\nmsgstr \")[^\"]*", r"\1Restzeit: %n", po)
assert "%s%p%x" in po and "%n" in po
' "Elapsed time: " "2 Zeilen geschrieben."
elapsed=$(/usr/bin/python3 "$reader" translate "$built" "Elapsed time: %s")
elapsed=${elapsed%%%s*}
# A formula nested 200,000 deep: the plural translations are not used, so
# the report counts its lines in English.
run_with deep-formula '
deep = "(" * 200000 + "n != 1" + ")" * 200000
po = re.sub(r"plural=[^;]*;", "plural=" + deep + ";", po)
assert deep in po
' "$elapsed" "2 total lines written."
echo "all damaged catalogues passed"
