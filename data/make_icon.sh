#!/bin/sh
# Renders data/plaitwork.svg at the usual icon sizes and packs them into
# data/plaitwork.ico (the window icon), and renders the theme icons
# data/icons/hicolor/<N>x<N>/apps/org.plaitwork.Plaitwork.png that the
# desktop entry names (the scalable one is the SVG itself).  Needs rsvg-convert (librsvg2-bin) and icotool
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

# Every image, the 256-pixel one included, is stored as a 32-bit bitmap with
# an AND mask, not as PNG: GTK reads icon files with gdk-pixbuf, whose ICO
# loader turns a PNG-compressed frame into noise (and wxWidgets' own ICO
# handler is the other reader).  Bitmaps make the file about 370 KB.
set --
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$here/plaitwork.svg" -o "$work/plaitwork-$size.png"
    set -- "$@" "$work/plaitwork-$size.png"
done
icotool -c -o "$here/plaitwork.ico" "$@"
echo "wrote $here/plaitwork.ico"

for size in 16 22 24 32 48 64 128 256 512; do
    dir="$here/icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" "$here/plaitwork.svg" -o "$dir/org.plaitwork.Plaitwork.png"
done
echo "wrote $here/icons/hicolor/*/apps/org.plaitwork.Plaitwork.png"
