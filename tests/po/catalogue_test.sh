#!/bin/sh
# catalogue_test.sh [PO_DIR]
#
# Writes the catalogue template afresh from the sources (po/make-template.sh)
# and checks PO_DIR (default: the repository's po/, or $PLAITWORK_PO_DIR)
# against it with check_catalogues.py: the committed template up to date,
# every catalogue in LINGUAS complete, without fuzzy texts, passing
# msgfmt --check, keeping the placeholders, and with one mnemonic per
# label, different ones within a window.  Exits 1 with every fault listed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
po_dir=${1:-${PLAITWORK_PO_DIR:-$root/po}}

# The first Python that has polib: python3-polib installs it for Debian's
# /usr/bin/python3, which another python3 earlier in PATH may not see.
python=""
for candidate in "${PLAITWORK_PYTHON:-}" python3 /usr/bin/python3; do
    [ -n "$candidate" ] || continue
    if "$candidate" -c 'import polib' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "catalogue_test.sh: no python3 with polib; install python3-polib (scripts/install-deps.sh test)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/po/make-template.sh" "$work/fresh.pot"
"$python" "$here/check_catalogues.py" "$work/fresh.pot" "$po_dir"
