#!/bin/sh
# tests/package/run.sh [DEB]: tests the Debian package as it will be
# installed.  Builds it with scripts/package.sh unless DEB is given, then:
#   - lintian reports no error;
#   - the unpacked desktop entry passes desktop-file-validate and the
#     metainfo file appstreamcli validate --no-net; both, the theme icons
#     and the entry's StartupWMClass agree on the application's names;
#   - the manual pages render with man -l without warnings;
#   - each language of po/LINGUAS has its catalogue installed, and the
#     desktop entry (Name, GenericName, Comment) and the metainfo summary
#     are translated into it;
#   - xdg-mime names the job type for a job file and the desktop entry as
#     its default application;
#   - unpacked into a temporary root, plaitwork-cli merges there, speaks
#     German there with LANGUAGE=de (its catalogue found beside it), and
#     plaitwork starts there under Xvfb without a help-book message, with a
#     window icon that is the drawing at every size (net_wm_icon_check.py)
#     and the WM_CLASS the entry names;
#   - every frame of the packaged plaitwork.ico decodes to the drawing
#     through wxWidgets (the icon tests of plaitwork_gui_tests, built in
#     build/ when missing).
# Takes about two minutes beyond the package build; see tests/README.md.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/package
app_id=org.plaitwork.Plaitwork

"$root/scripts/install-deps.sh" package

work=$(mktemp -d)
pid=""
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

if [ $# -gt 0 ]; then
    deb=$1
else
    "$root/scripts/package.sh" "$work/deb" >"$work/package.log" 2>&1 \
        || { cat "$work/package.log" >&2; echo "FAIL: scripts/package.sh" >&2; exit 1; }
    deb=$(ls "$work"/deb/plaitwork_*_*.deb)
fi
echo "testing $deb"

# lintian: errors fail; warnings are listed in tests/README.md.
if lintian --fail-on error "$deb" >"$work/lintian" 2>&1; then
    pass "lintian reports no error"
else
    fail "lintian: $(cat "$work/lintian")"
fi
grep -E '^[WE]:' "$work/lintian" || true

dest=$work/root
dpkg-deb -x "$deb" "$dest"
usr=$dest/usr

desktop=$usr/share/applications/$app_id.desktop
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
if desktop-file-validate "$desktop"; then pass "desktop-file-validate"; else fail "desktop-file-validate $desktop"; fi
if appstreamcli validate --no-net "$metainfo" >"$work/appstream" 2>&1; then
    pass "appstreamcli validate --no-net"
else
    fail "appstreamcli: $(cat "$work/appstream")"
fi

# One name everywhere: entry file, Icon=, metainfo id and launchable, icons.
entry_value() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry_value Icon)" = "$app_id" ] || fail "Icon= is '$(entry_value Icon)', not $app_id"
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "metainfo launchable is not $app_id.desktop"
for binary in plaitwork plaitwork-cli; do
    grep -q "<binary>$binary</binary>" "$metainfo" || fail "metainfo provides no binary $binary"
    [ -x "$usr/bin/$binary" ] || fail "no /usr/bin/$binary"
done
[ -f "$usr/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable theme icon"
for size in 16 22 24 32 48 64 128 256 512; do
    png=$usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
    [ "$(file -b "$png" | cut -d, -f2 | tr -d ' ')" = "${size}x$size" ] \
        || fail "theme icon $png: $(file -b "$png" 2>&1)"
done
pass "application id $app_id used by entry, metainfo and icons"

# The job file type: what the package's triggers (shared-mime-info,
# desktop-file-utils) do on installing, done here for the unpacked root.
entry_mime=$(entry_value MimeType)
[ "$entry_mime" = "application/x-plaitwork-job;" ] || fail "MimeType= is '$entry_mime'"
case "$(entry_value Exec)" in *" %f") ;; *) fail "Exec= takes no file: $(entry_value Exec)" ;; esac
[ -f "$usr/share/mime/packages/$app_id.xml" ] || fail "no shared-mime-info definition"
cp -r "$usr/share" "$work/xdg-data"
update-mime-database "$work/xdg-data/mime" >/dev/null 2>&1 || fail "update-mime-database"
update-desktop-database "$work/xdg-data/applications" || fail "update-desktop-database"
printf '# A Plaitwork job\nformat = 1\n' >"$work/weekly.plaitwork"
filetype=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$work" \
    XDG_DATA_HOME="$work/xdg-data" XDG_DATA_DIRS="$work/xdg-data:/usr/share" \
    xdg-mime query filetype "$work/weekly.plaitwork" 2>&1)
default=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$work" \
    XDG_DATA_HOME="$work/xdg-data" XDG_DATA_DIRS="$work/xdg-data:/usr/share" \
    xdg-mime query default application/x-plaitwork-job 2>&1)
if [ "$filetype" = "application/x-plaitwork-job" ] && [ "$default" = "$app_id.desktop" ]; then
    pass "xdg-mime: a job file is application/x-plaitwork-job, opened by $app_id.desktop"
else
    fail "xdg-mime query filetype: '$filetype', query default: '$default'"
fi

for page in "$usr"/share/man/man1/plaitwork.1.gz "$usr"/share/man/man1/plaitwork-cli.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then fail "man -l $page: $warnings"; else pass "man -l $(basename "$page")"; fi
done
[ -f "$usr/share/bash-completion/completions/plaitwork-cli" ] || fail "no bash completion"

# The languages of po/LINGUAS: each one's catalogue installed, and the
# desktop entry's and the metainfo's texts translated into it.
comment=$(entry_value Comment)
summary=$(sed -n 's|^ *<summary>\(.*\)</summary>$|\1|p' "$metainfo")
[ -n "$summary" ] || fail "metainfo has no summary"
languages=$(grep -v '^#' "$root/po/LINGUAS")
for language in $languages; do
    before=$failures
    mo=$usr/share/locale/$language/LC_MESSAGES/plaitwork.mo
    if ! msgunfmt "$mo" >"$work/catalogue.po" 2>&1 || ! grep -q '^msgid "[^"]' "$work/catalogue.po"; then
        fail "catalogue $mo is missing or holds no translation"
    fi
    for key in Name GenericName Comment; do
        [ -n "$(entry_value "$key\\[$language\\]")" ] || fail "the desktop entry has no $key[$language]"
    done
    [ "$(entry_value "Comment\\[$language\\]")" != "$comment" ] \
        || fail "the desktop entry's Comment[$language] is the English one"
    translated=$(sed -n "s|^ *<summary xml:lang=\"$language\">\\(.*\\)</summary>\$|\\1|p" "$metainfo")
    if [ -z "$translated" ] || [ "$translated" = "$summary" ]; then
        fail "metainfo summary for xml:lang=\"$language\": '$translated'"
    fi
    [ "$failures" -ne "$before" ] \
        || pass "$language: catalogue installed, desktop entry and metainfo summary translated"
done

# The CLI from the unpacked root: a merge of two files stops at the end of
# the shorter, and says the longer has lines left.
printf 'apple\nbanana\n' >"$work/fruit.txt"
printf 'red\nyellow\ngreen\n' >"$work/colours.txt"
if "$usr/bin/plaitwork-cli" --left-file "$work/fruit.txt" --right-file "$work/colours.txt" \
        -o "$work/pairs.txt" 2>"$work/cli.err" \
    && printf 'apple\nred\nbanana\nyellow\n' | cmp -s - "$work/pairs.txt" \
    && grep -qx 'Files merged successsfully.  4 total lines written.  The right file has lines left that were not merged: a merge of two files stops at the end of the shorter one.  Pad The Shorter File (--pad-shorter) keeps them.' "$work/cli.err"; then
    pass "plaitwork-cli merges from the unpacked root"
else
    fail "plaitwork-cli from the unpacked root: $(cat "$work/cli.err")"
fi
# In German, from the catalogue beside it in the unpacked root (the
# expected text looked up in that catalogue, and not the English one).
english="Enter a valid output file name to write to."
german=$(TEXTDOMAINDIR=$usr/share/locale LANGUAGE=de LC_ALL=de_DE.UTF-8 \
    gettext --domain=plaitwork -- "$english")
status=0
env -u LC_ALL -u LC_MESSAGES LANGUAGE=de LANG=C.UTF-8 \
    "$usr/bin/plaitwork-cli" --left-file "$work/fruit.txt" >/dev/null 2>"$work/cli.err" || status=$?
if [ "$status" -eq 2 ] && [ "$german" != "$english" ] \
    && [ "$(cat "$work/cli.err")" = "plaitwork-cli: $german" ]; then
    pass "plaitwork-cli speaks German from the unpacked root"
else
    fail "plaitwork-cli with LANGUAGE=de from the unpacked root: exit $status, '$(cat "$work/cli.err")', expected 'plaitwork-cli: $german'"
fi

# The GUI from the unpacked root, on its own display; run from an empty
# directory, so help book and icon can only come from <root>/usr/share.
mkdir "$work/empty"
startup_class=$(entry_value StartupWMClass)
export startup_class
PLAITWORK_UNDER_TEST=$usr/bin/plaitwork PLAITWORK_SVG=$root/data/plaitwork.svg \
PLAITWORK_EMPTY_DIR=$work/empty \
    "$root/tests/gui/with_display.sh" sh -c '
        cd "$PLAITWORK_EMPTY_DIR" && "$PLAITWORK_UNDER_TEST" >output 2>&1 &
        pid=$!
        wid=""
        tries=100
        while [ -z "$wid" ] && [ $tries -gt 0 ]; do
            sleep 0.1
            wid=$(xdotool search --onlyvisible --pid $pid --name "^Plaitwork\$" 2>/dev/null | head -n 1 || true)
            tries=$((tries - 1))
        done
        status=0
        if [ -z "$wid" ]; then
            # The help-book message would come before the dialog.
            echo "FAIL: the dialog did not appear" >&2
            for w in $(xdotool search --pid $pid "" 2>/dev/null); do
                echo "window: $(xdotool getwindowname $w 2>/dev/null)" >&2
            done
            status=1
        else
            sleep 0.5
            for w in $(xdotool search --onlyvisible --pid $pid "" 2>/dev/null); do
                name=$(xdotool getwindowname "$w" 2>/dev/null || true)
                case "$name" in
                    *plaitwork.htb*) echo "FAIL: the help book was not found: $name" >&2; status=1 ;;
                esac
            done
            python3 '"$here"'/net_wm_icon_check.py "$wid" "$PLAITWORK_SVG" || status=1
            class=$(xprop -id "$wid" WM_CLASS | sed "s/.*, \"\\(.*\\)\"/\\1/")
            [ "$class" = "$startup_class" ] \
                || { echo "FAIL: WM_CLASS class $class, StartupWMClass $startup_class" >&2; status=1; }
        fi
        kill $pid 2>/dev/null
        wait $pid 2>/dev/null
        if grep -q . "$PLAITWORK_EMPTY_DIR/output"; then
            echo "program output:" >&2
            cat "$PLAITWORK_EMPTY_DIR/output" >&2
        fi
        exit $status
    ' && pass "plaitwork starts from the unpacked root with its help book and icon" \
      || fail "plaitwork from the unpacked root"

# The packaged icon file, frame by frame, through wxWidgets.
# The GUI tests of scripts/test.sh's tree: already built when .ci/run has
# run test.sh first, so this costs nothing then.
. "$root/scripts/build_trees.sh"
build_targets="--target plaitwork_gui_tests" build_tree build-test >/dev/null
if PLAITWORK_ICON_FILE=$usr/share/plaitwork/plaitwork.ico "$root/tests/gui/with_display.sh" \
        "$root/build-test/bin/plaitwork_gui_tests" \
        --gtest_filter='IconFileTest.EveryFrame*:IconFileTest.LoadedAsOneIcon*' >"$work/icon" 2>&1; then
    pass "every frame of the packaged plaitwork.ico is the drawing"
else
    fail "packaged plaitwork.ico: $(cat "$work/icon")"
fi

if [ "$failures" -ne 0 ]; then
    echo "tests/package/run.sh: $failures failure(s)" >&2
    exit 1
fi
echo "tests/package/run.sh: the package passed"
