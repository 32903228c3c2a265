#!/bin/sh
# make-template.sh OUTPUT: writes the catalogue template of every text the
# program shows, taken from the sources (the texts marked with _(), N_(),
# Tr(), TrPlural(), wxTRANSLATE() and wxPLURAL()), the desktop entry and the
# AppStream metadata.  The build's plaitwork-update-po target writes
# po/plaitwork.pot with it; tests/po/catalogue_test.sh writes a fresh one to
# see that the committed template is up to date.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
output=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$root"
# Sorted, so that the template does not change with the file system's order.
find app cli dialog job merge replace text -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$work/sources"

xgettext --from-code=UTF-8 --language=C++ --c++ \
    --keyword=_ --keyword=N_ --keyword=Tr --keyword=TrPlural:1,2 \
    --keyword=wxTRANSLATE --keyword=wxPLURAL:1,2 \
    --add-comments=TRANSLATORS: --sort-by-file --no-wrap \
    --package-name=Plaitwork --msgid-bugs-address=https://plaitwork.org/ \
    --files-from="$work/sources" -o "$work/code.pot"
xgettext --language=Desktop --from-code=UTF-8 --no-wrap \
    data/desktop/org.plaitwork.Plaitwork.desktop.in -o "$work/desktop.pot"
xgettext --its=/usr/share/gettext/its/metainfo.its --from-code=UTF-8 --no-wrap \
    data/desktop/org.plaitwork.Plaitwork.metainfo.xml.in -o "$work/metainfo.pot"
msgcat --use-first --no-wrap "$work/code.pot" "$work/desktop.pot" "$work/metainfo.pot" \
    -o "$work/all.pot"
# The header's creation date changes on every run; keep the one of the
# template being replaced when nothing else changed.
if [ -f "$output" ] && diff -q -I '^"POT-Creation-Date:' "$work/all.pot" "$output" >/dev/null; then
    exit 0
fi
cp "$work/all.pot" "$output"
