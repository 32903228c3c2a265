#!/bin/sh
# Renders data/plaitwork.svg at the usual icon sizes and packs them into
# data/plaitwork.ico.  Needs rsvg-convert (librsvg2-bin) and icotool
# (icoutils).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in rsvg-convert icotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "make_icon.sh: $tool is missing (apt-get install librsvg2-bin icoutils)" >&2
        exit 1
    fi
done

# Up to 128 pixels the images are stored as bitmaps, which every ICO reader
# understands; the 256-pixel one is stored as PNG to keep the file small.
set --
for size in 16 24 32 48 64 128; do
    rsvg-convert -w "$size" -h "$size" "$here/plaitwork.svg" -o "$work/plaitwork-$size.png"
    set -- "$@" "$work/plaitwork-$size.png"
done
rsvg-convert -w 256 -h 256 "$here/plaitwork.svg" -o "$work/plaitwork-256.png"
icotool -c -o "$here/plaitwork.ico" "$@" -r "$work/plaitwork-256.png"
echo "wrote $here/plaitwork.ico"
