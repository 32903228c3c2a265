#!/usr/bin/python3
# help_window_looks.py PID
#
# Reads the help window of process PID as a user sees it: its parts are
# found through the accessibility interface (AT-SPI), their pixels read
# from the screen.  Checks that
#   - nothing lies below the page pane: it reaches the bottom of the
#     window (the library's status bar, which only ever said "Done", is
#     gone);
#   - the page pane is drawn in the theme's colours: its background is the
#     background of the contents tree beside it (both the theme's colour
#     for a view), its text stands at least 4.5 times apart from it, and so
#     does its link (the start page opens with "Next: Quick start").
# Needs what press_button.py needs.  Prints what it found; exits 1 on a
# failed check, 2 when the window or its parts cannot be found.
import sys
import time

import gi
import pyatspi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

READABLE = 4.5


def find(accessible, test):
    """Every accessible below `accessible` for which test() holds."""
    found = []
    if accessible is None:
        return found
    if test(accessible):
        found.append(accessible)
    for index in range(accessible.childCount):
        found += find(accessible.getChildAtIndex(index), test)
    return found


def extents(accessible):
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def help_frame(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != pid:
            continue
        frames = find(app, lambda a: a.getRoleName() == "frame" and a.name.startswith("Help: "))
        if frames:
            return frames[0]
    return None


def pixels(x, y, width, height):
    """The screen's pixels in the rectangle, as (r, g, b) tuples."""
    root = Gdk.get_default_root_window()
    shot = Gdk.pixbuf_get_from_window(root, x, y, width, height)
    data = shot.get_pixels()
    stride, step = shot.get_rowstride(), shot.get_n_channels()
    return [tuple(data[row * stride + col * step: row * stride + col * step + 3])
            for row in range(shot.get_height()) for col in range(shot.get_width())]


def most_common(colours):
    counts = {}
    for colour in colours:
        counts[colour] = counts.get(colour, 0) + 1
    return max(counts, key=counts.get)


def luminance(colour):
    def linear(channel):
        c = channel / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def chroma(colour):
    return max(colour) - min(colour)


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def main():
    pid = int(sys.argv[1])
    # Bounds for liveness only, on a loaded machine.
    deadline = time.monotonic() + 60
    frame = None
    while frame is None and time.monotonic() < deadline:
        try:
            frame = help_frame(pid)
        except Exception:  # the tree changed while it was read
            frame = None
        if frame is None:
            time.sleep(0.2)
    if frame is None:
        print("help_window_looks.py: no help window in process %d" % pid, file=sys.stderr)
        return 2

    # The window's content (its one child) and the two panes: the contents
    # tree's inside the tab list, the pages' beside it.
    content = frame.getChildAtIndex(0)
    panes = find(frame, lambda a: a.getRoleName() == "scroll pane")
    tabs = find(frame, lambda a: a.getRoleName() == "page tab list")
    if content is None or len(panes) < 2 or not tabs:
        print("help_window_looks.py: the help window's panes were not found", file=sys.stderr)
        return 2
    tree_panes = find(tabs[0], lambda a: a.getRoleName() == "scroll pane")
    page_panes = [p for p in panes if p not in tree_panes]
    if not tree_panes or not page_panes:
        print("help_window_looks.py: the help window's panes were not found", file=sys.stderr)
        return 2
    cx, cy, cw, ch = extents(content)
    px, py, pw, ph = extents(page_panes[0])
    tx, ty, tw, th = extents(tree_panes[0])
    print("window content %d,%d %dx%d, pages %d,%d %dx%d, contents %d,%d %dx%d"
          % (cx, cy, cw, ch, px, py, pw, ph, tx, ty, tw, th))

    failed = False
    if py + ph < cy + ch - 1:
        print("FAIL: %d px of the window lie below its pages (a status bar)" % (cy + ch - py - ph))
        failed = True

    # The panes without their scroll bars' room; the page read again until
    # it is drawn (more than one colour in it).
    margin = 12
    page = []
    while time.monotonic() < deadline:
        page = pixels(px, py, pw - margin, ph - margin)
        if len(set(page)) > 2:
            break
        time.sleep(0.2)
    tree = pixels(tx, ty, tw - margin, th - margin)
    background = most_common(page)
    tree_background = most_common(tree)
    text = max(page, key=lambda colour: contrast(colour, background))
    link = max(page, key=chroma)
    print("page background %s, contents background %s, text %s (%.1f), link %s (%.1f)"
          % (hex_colour(background), hex_colour(tree_background), hex_colour(text),
             contrast(text, background), hex_colour(link), contrast(link, background)))
    if max(abs(a - b) for a, b in zip(background, tree_background)) > 8:
        print("FAIL: the pages' background %s is not the theme's %s"
              % (hex_colour(background), hex_colour(tree_background)))
        failed = True
    if contrast(text, background) < READABLE:
        print("FAIL: the pages' text is hard to read: %s on %s"
              % (hex_colour(text), hex_colour(background)))
        failed = True
    if chroma(link) < 60:
        print("FAIL: no link in sight on the start page (most coloured pixel %s)" % hex_colour(link))
        failed = True
    elif contrast(link, background) < READABLE:
        print("FAIL: the pages' link is hard to read: %s on %s"
              % (hex_colour(link), hex_colour(background)))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
