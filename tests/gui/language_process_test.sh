#!/bin/sh
# language_process_test.sh PLAITWORK SEND_WM_DELETE LANGUAGE...
#
# The real program in each language of its catalogues, read through the
# accessibility interface (dialog_language.py) as a screen reader reads it:
# the program is started once in English (LANG=C.UTF-8), once in a
# language it has no catalogue for (LANGUAGE=xx), and once in each LANGUAGE
# given (LANG=ll_CC.UTF-8 LANGUAGE=ll), then in Italian (which wxWidgets
# speaks and Plaitwork does not) and beside a German catalogue cut short,
# each time with a configuration folder of its own.  Each time every label of the dialog is read, Go! is
# pressed by its name with the form as it opens, and the message box it
# shows is read.  In each language every label must be the translation the
# catalogue in <PLAITWORK>/../share/locale gives (the one the program
# reads), and differ from the English one but for the few words that are
# the same in both; the message box must give the catalogue's text with
# GTK's OK of that language.  The unknown language, Italian and the cut
# catalogue get the English dialog.
#
# A language whose catalogue or locale is missing fails.  Every language
# is checked before the test ends, so a failure lists all faults.
#
# Run it through with_display.sh.
set -u

# The accessibility interface needs a session bus of its own.
if [ -z "${PLAITWORK_SESSION_BUS:-}" ]; then
    PLAITWORK_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

app=$1
closer=$2  # for process_test_lib.sh
shift 2

for tool in xdotool dbus-run-session locale /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing" >&2; exit 1; }
done

. "$(dirname "$0")/process_test_lib.sh"

reader=$(absolute "$(dirname "$0")/dialog_language.py")
presser=$(absolute "$(dirname "$0")/press_button.py")
locale_dir=$(dirname "$app")/../share/locale
results=$(mktemp -d)
trap 'cleanup; rm -rf "$results"' EXIT

# read_in NAME CATALOGUE|- VARIABLE=VALUE...: starts the program with only
# these language variables, reads its dialog into $results/NAME-dialog.json,
# presses Go! (its name in CATALOGUE), reads the message box into
# $results/NAME-box.json, and ends the program.
read_in() {
    name=$1
    catalogue=$2
    shift 2
    work=$(mktemp -d)
    mkdir "$work/config"
    (cd "$work" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "$@" \
        XDG_CONFIG_HOME="$work/config" NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge "$app") \
        >"$work/output" 2>&1 &
    pid=$!
    retry 150 find_dialog || fail "$name: no window titled Plaitwork appeared"
    /usr/bin/python3 "$reader" dialog "$pid" "$results/$name-dialog.json" ||
        fail "$name: the dialog could not be read"
    go=$(/usr/bin/python3 "$reader" translate "$catalogue" "Go!")
    /usr/bin/python3 "$presser" "$pid" "$go" || fail "$name: could not press $go"
    /usr/bin/python3 "$reader" message-box "$pid" "$results/$name-box.json" ||
        fail "$name: no message box after $go"
    cleanup
}

# The installed locale for a language: ll_LL (de_DE, fr_FR) when there is
# one, else the first ll_CC.
locale_of() {
    upper=$(printf '%s' "$1" | tr '[:lower:]' '[:upper:]')
    installed=$(locale -a)
    for candidate in "$1_$upper.utf8" $(printf '%s\n' "$installed" | grep "^$1_[A-Z][A-Z]\.utf8\$"); do
        if printf '%s\n' "$installed" | grep -qx "$candidate"; then
            printf '%s.UTF-8\n' "${candidate%.utf8}"
            return 0
        fi
    done
    return 1
}

status=0
check() {
    /usr/bin/python3 "$reader" compare "$results/en-dialog.json" "$results/en-box.json" \
        "$results/$1-dialog.json" "$results/$1-box.json" "$1" "$2" || status=1
}

read_in en - LANG=C.UTF-8
check en -
read_in xx - LANG=C.UTF-8 LANGUAGE=xx
check xx -
for language in "$@"; do
    catalogue=$locale_dir/$language/LC_MESSAGES/plaitwork.mo
    if [ ! -f "$catalogue" ]; then
        echo "FAIL: $language: no catalogue $catalogue (build plaitwork_catalogues)" >&2
        status=1
        continue
    fi
    if ! lang=$(locale_of "$language"); then
        echo "FAIL: $language: no ${language}_*.utf8 locale installed (locales-all)" >&2
        status=1
        continue
    fi
    read_in "$language" "$catalogue" LANG="$lang" LANGUAGE="$language"
    check "$language" "$catalogue"
done
# A language wxWidgets' catalogue speaks and Plaitwork's does not: English
# throughout, not "Left" and "Help" from wxWidgets' catalogue.
if lang=$(locale_of it); then
    read_in it - LANG="$lang" LANGUAGE=it
    check it -
else
    echo "FAIL: it: no it_*.utf8 locale installed (locales-all)" >&2
    status=1
fi

# A copy of the program beside a German catalogue cut short (wxWidgets
# crashes while it loads one): English, and the program runs.
if [ "$#" -gt 0 ] && lang=$(locale_of de); then
    copy=$(mktemp -d)
    mkdir -p "$copy/bin" "$copy/share/locale/de/LC_MESSAGES"
    cp "$app" "$copy/bin/"
    cp -R "$(dirname "$app")/../share/plaitwork" "$copy/share/"
    whole=$locale_dir/de/LC_MESSAGES/plaitwork.mo
    head -c $(($(wc -c <"$whole") / 2)) "$whole" >"$copy/share/locale/de/LC_MESSAGES/plaitwork.mo"
    real_app=$app
    app=$copy/bin/$(basename "$real_app")
    read_in cut-short - LANG="$lang" LANGUAGE=de
    app=$real_app
    rm -rf "$copy"
    check cut-short -
fi
[ "$status" -eq 0 ] && echo "all languages passed"
exit "$status"
