#!/usr/bin/python3
"""open_failure_box.py: the box a failed open brings after Go!, as the
accessibility interface (AT-SPI) reads it, for open_failure_process_test.sh.

  open_failure_box.py PID CATALOGUE|- SIDE ERRNO NAME WIDTH HEIGHT

Waits up to a minute for the message box of process PID and checks that
its text is the catalogue's "Couldn't open the SIDE file" with its full
stop, the C library's reason for ERRNO in the language the environment
gives (as plaitwork-cli says it), and the catalogue's "File:" with NAME
whole; and that the text is drawn inside the box and on the screen of
WIDTH by HEIGHT pixels.
Exits with status 1, saying why, when it is not.

Needs a session bus with the AT-SPI registry (dbus-run-session), the
program started with GTK_MODULES=gail:atk-bridge and NO_AT_BRIDGE=0, and
the program's language variables in the environment.
"""

import locale
import os
import sys
import time

import pyatspi

# dialog_language.py beside it, read without leaving a cache in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, sys.path[0])
from dialog_language import shown_translation, windows  # noqa: E402


def extents(box):
    """Left, top, right and bottom of a box (x, y, width, height)."""
    x, y, width, height = box
    return [x, y, x + width, y + height]


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1]
            and inner[2] <= outer[2] and inner[3] <= outer[3])


def read_box(pid, screen):
    """The box's extents and each of its labels with what it draws."""
    boxes = windows(pid, "alert")
    if len(boxes) != 1:
        return None
    found = []

    def walk(accessible):
        if accessible.getRoleName() == "label" and accessible.name:
            text = accessible.queryText()
            drawn = text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS)
            found.append((accessible.name, extents(drawn)))
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                walk(child)

    walk(boxes[0])
    box = extents(boxes[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    return {"box": box, "screen": screen, "labels": found}


def main():
    if len(sys.argv) != 8:
        sys.exit(__doc__)
    pid, catalogue, side, error, name, width, height = sys.argv[1:]
    screen = [0, 0, int(width), int(height)]
    locale.setlocale(locale.LC_ALL, "")
    expected = "%s.  %s.\n%s %s" % (
        shown_translation(catalogue, "Couldn't open the %s file" % side),
        os.strerror(int(error)), shown_translation(catalogue, "File:"), name)
    seen = None
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        try:
            seen = read_box(int(pid), screen)
        except Exception:  # the tree changed while it was read
            seen = None
        if seen is not None and seen["labels"]:
            break
        time.sleep(0.1)
    if seen is None or not seen["labels"]:
        sys.exit("open_failure_box.py: no message box appeared")
    faults = []
    texts = [text for text, _ in seen["labels"]]
    if texts != [expected]:
        faults.append("the box says %r, not %r" % (texts, expected))
    for text, drawn in seen["labels"]:
        if not inside(drawn, seen["box"]) or not inside(drawn, seen["screen"]):
            faults.append("%r is drawn at %s, in a box at %s on a screen of %s"
                          % (text, drawn, seen["box"], seen["screen"]))
    for fault in faults:
        print("open_failure_box.py: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
