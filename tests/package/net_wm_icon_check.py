#!/usr/bin/env python3
"""net_wm_icon_check.py WINDOW SVG: checks every image in the window's
_NET_WM_ICON (read with xprop) against rsvg-convert's rendering of SVG at the
same size.  Fails when there is no image, or one is blank or differs from
the drawing (noise, a wrong frame): mean difference of the alpha-multiplied
channels above 2 steps, or more than 1 % of the pixels off by more than 32
(below 64 px, where GTK scales the image itself: 6 steps and 20 %).
"""
import struct
import subprocess
import sys
import tempfile
import zlib


def read_png_rgba(path):
    """Decodes an 8-bit RGBA, non-interlaced PNG, as rsvg-convert writes."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour == 6 and interlace == 0, "unexpected PNG format"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    pixels = []
    for line in rows:
        for x in range(width):
            r, g, b, a = line[x * 4:x * 4 + 4]
            pixels.append((r, g, b, a))
    return width, height, pixels


def net_wm_icons(window):
    out = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"],
                         capture_output=True, text=True, check=True).stdout
    if "=" not in out:
        return []
    values = [int(v) for v in out.split("=", 1)[1].replace(" ", "").split(",") if v]
    icons, i = [], 0
    while i + 2 <= len(values):
        w, h = values[i], values[i + 1]
        argb = values[i + 2:i + 2 + w * h]
        i += 2 + w * h
        icons.append((w, h, [((p >> 16) & 255, (p >> 8) & 255, p & 255, (p >> 24) & 255)
                             for p in argb]))
    return icons


def premultiplied(pixel):
    r, g, b, a = pixel
    return (r * a // 255, g * a // 255, b * a // 255, a)


def main():
    window, svg = sys.argv[1], sys.argv[2]
    icons = net_wm_icons(window)
    if not icons:
        print("FAIL: the window has no _NET_WM_ICON")
        return 1
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        for w, h, pixels in icons:
            png = f"{tmp}/{w}.png"
            subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png, svg], check=True)
            _, _, drawing = read_png_rgba(png)
            total, odd = 0, 0
            for p, q in zip(pixels, drawing):
                d = [abs(x - y) for x, y in zip(premultiplied(p), premultiplied(q))]
                total += sum(d)
                odd += max(d) > 32
            mean = total / (4.0 * w * h)
            visible = sum(1 for p in pixels if p[3])
            verdict = "ok"
            # Small images are scaled by GTK from the bundle with filtering of
            # its own, so their edges differ more from rsvg's rendering; noise
            # or a wrong frame still differs by far more (a mean near 100).
            small = w < 64
            max_mean, max_odd = (6.0, 0.2) if small else (2.0, 0.01)
            if visible == 0 or mean > max_mean or odd > max_odd * w * h:
                verdict, failed = "FAIL", True
            print(f"{verdict}: _NET_WM_ICON {w}x{h}: mean difference {mean:.2f}, "
                  f"{odd} pixels off by more than 32, {visible} visible")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
