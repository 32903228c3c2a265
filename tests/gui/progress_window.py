#!/usr/bin/python3
"""progress_window.py: the merge's progress window of a running program as
the accessibility interface (AT-SPI) reads it, for
progress_window_process_test.sh.

  progress_window.py PID SECONDS OUT.json figure MERGING NUMBER
      Waits until the label that begins with MERGING (the window's
      "Merging the files." in the program's language) shows NUMBER on its
      second line.
  progress_window.py PID SECONDS OUT.json line PREFIX [SIZE]
      Waits until a line of a label holds PREFIX and a time after it
      other than a clock of nothing ("0:00:00"), and, with SIZE (a size
      as the catalogue spells it, "%s Mio"), until a label shows a size
      so spelled.

Each waits up to a minute for the progress window of process PID, then
reads it for up to SECONDS.  Each time, every label's text is measured
where it is drawn (the text interface's extents) against the window's: a
text that reaches past the window is cut off.  Writes what it read last
into OUT.json, and exits with status 1, saying why, when what it waited
for did not come or a text was cut off.

Needs a session bus with the AT-SPI registry (dbus-run-session) and the
program started with GTK_MODULES=gail:atk-bridge and NO_AT_BRIDGE=0.
"""

import json
import re
import sys
import time

import pyatspi

# dialog_language.py beside it, read without leaving a cache in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, sys.path[0])
from dialog_language import holds_role, windows  # noqa: E402


def labels(accessible, found):
    if accessible.getRoleName() == "label":
        found.append(accessible)
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            labels(child, found)
    return found


def extents(box):
    """Left, top, right and bottom of a box (x, y, width, height)."""
    x, y, width, height = box
    return [x, y, x + width, y + height]


def read(pid):
    """The window's extents and each label's text with the extents of
    what it draws, or None while there is no progress window."""
    found = [w for w in windows(pid, "frame") if holds_role(w, "progress bar")]
    if len(found) != 1:
        return None
    window = extents(found[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
    texts = []
    for label in labels(found[0], []):
        text = label.queryText()
        content = text.getText(0, -1)
        if not content.strip():
            continue
        drawn = extents(text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS))
        texts.append({"text": content, "drawn": drawn})
    return {"window": window, "texts": texts}


def cut_off(seen):
    left, top, right, bottom = seen["window"]
    return [t for t in seen["texts"]
            if t["drawn"][0] < left or t["drawn"][1] < top
            or t["drawn"][2] > right or t["drawn"][3] > bottom]


def lines_of(seen):
    return [t["text"].split("\n") for t in seen["texts"]]


def shows_figure(seen, merging, figure):
    """None when the label under MERGING shows the number, else what is
    still missing."""
    number = re.compile(r"(?<![\d.,])" + re.escape(figure) + r"(?![\d.,])")
    for lines in lines_of(seen):
        if lines[0].startswith(merging) and len(lines) > 1 and number.search(lines[1]):
            return None
    return "no %s on the line under %r" % (figure, merging)


def shows_line(seen, prefix):
    """None when a line holds prefix and a time after it, else what is
    still missing."""
    for lines in lines_of(seen):
        for line in lines:
            if prefix in line:
                if line.rstrip().endswith("0:00:00"):
                    return "%r tells no time" % line
                return None
    return "no line with %r" % prefix


def shows_size(seen, spelling):
    """None when a label shows a number spelled as spelling ("%s MiB")
    says, else what is still missing."""
    before, _, after = spelling.partition("%s")
    size = re.compile(r"(?<![\d.,])" + re.escape(before) + r"\d+(?:[.,]\d+)?"
                      + re.escape(after) + r"(?!\w)")
    for lines in lines_of(seen):
        if any(size.search(line) for line in lines):
            return None
    return "no size spelled %r in %r" % (spelling, lines_of(seen))


def main():
    arguments = sys.argv[1:]
    if len(arguments) == 6 and arguments[3] == "figure":
        def missing(seen):
            return shows_figure(seen, arguments[4], arguments[5])
    elif len(arguments) in (5, 6) and arguments[3] == "line":
        def missing(seen):
            still = shows_line(seen, arguments[4])
            if still is None and len(arguments) == 6:
                still = shows_size(seen, arguments[5])
            return still
    else:
        sys.exit(__doc__)
    pid, seconds, out = int(arguments[0]), float(arguments[1]), arguments[2]
    seen = None
    error = None
    deadline = time.monotonic() + 60
    while seen is None and time.monotonic() < deadline:
        try:
            seen = read(pid)
        except Exception as problem:  # the tree changed while it was read
            seen, error = None, problem
        time.sleep(0.1)
    if seen is None:
        sys.exit("progress_window.py: no progress window appeared (%r)" % error)
    problems = []
    deadline = time.monotonic() + seconds
    while True:
        try:
            now = read(pid)
        except Exception:
            now = None
        still = None
        if now is not None:
            seen = now
            for t in cut_off(seen):
                problem = "cut off: %r drawn at %s in a window at %s" % (
                    t["text"], t["drawn"], seen["window"])
                if problem not in problems:
                    problems.append(problem)
            still = missing(seen)
            if still is None:
                break
        if time.monotonic() > deadline:
            problems.append("%s in %g s" % (still or "no window", seconds))
            break
        time.sleep(0.1)
    with open(out, "w", encoding="utf-8") as stream:
        json.dump(seen, stream, ensure_ascii=False, indent=1)
    for problem in problems:
        print("progress_window.py: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
