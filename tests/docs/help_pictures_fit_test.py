#!/usr/bin/env python3
"""help_pictures_fit_test.py HELP_DIR: every picture a help page shows fits
the page pane of the help window at its default size.  wxHtmlHelpController's
window opens with a page pane about 455 pixels wide; after the page margins
and a vertical scroll bar, 430 pixels are left for a picture."""
import glob
import os
import re
import struct
import sys

MAX_WIDTH = 430

help_dir = sys.argv[1]
failures = 0
pictures = 0
for page in sorted(glob.glob(os.path.join(help_dir, "*.html"))):
    for src in re.findall(r'<img[^>]*\bsrc="([^"]+)"', open(page, encoding="latin-1").read(), re.I):
        pictures += 1
        path = os.path.join(help_dir, src)
        with open(path, "rb") as f:
            head = f.read(24)
        if head[:8] != b"\x89PNG\r\n\x1a\n":
            print(f"FAIL: {os.path.basename(page)}: {src} is not a PNG")
            failures += 1
            continue
        width, height = struct.unpack(">II", head[16:24])
        if width > MAX_WIDTH:
            print(f"FAIL: {os.path.basename(page)}: {src} is {width} px wide, more than {MAX_WIDTH}")
            failures += 1
        else:
            print(f"ok: {os.path.basename(page)}: {src} {width}x{height}")
if pictures == 0:
    print("FAIL: no pictures found in the help pages")
    failures += 1
sys.exit(1 if failures else 0)
