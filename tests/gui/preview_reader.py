#!/usr/bin/python3
# preview_reader.py PID text EXPECTED_FILE
# preview_reader.py PID line N
#
# Reads the Preview of process PID as a screen reader does, through the
# accessibility interface (AT-SPI): the view found by its role ("text")
# and its name ("Preview of the output") in the window "Preview".
#   text: the view has the keyboard focus, is a read-only text of many
#         lines, describes what it draws around the lines (its description
#         is not the text), and its text interface gives exactly the bytes
#         of EXPECTED_FILE (the output as plaitwork-cli writes it: CR LF
#         line ends as CR LF, tabs as tabs, no line numbers and no marks);
#   line: the caret stands at the start of line N (from 0), waiting a
#         while for the key presses sent before to arrive, and that
#         line's first character is inside the view on the screen (the
#         text interface's extents against the view's): scrolled into
#         sight.
# Needs what press_button.py needs.  Exits 1 on a failed check, 2 when
# the view cannot be found.
import sys
import time

import pyatspi

NAME = "Preview of the output"


def find(accessible, test):
    if accessible is None:
        return None
    if test(accessible):
        return accessible
    for index in range(accessible.childCount):
        found = find(accessible.getChildAtIndex(index), test)
        if found is not None:
            return found
    return None


def preview_view(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != pid:
            continue
        frame = find(app, lambda a: a.getRoleName() == "frame" and a.name == "Preview")
        view = find(frame, lambda a: a.getRoleName() == "text" and a.name == NAME)
        if view is not None:
            return view
    return None


def wait_for(deadline, read):
    """read() until it gives something, the tree changing meanwhile."""
    while True:
        try:
            found = read()
        except Exception:  # the tree changed while it was read
            found = None
        if found is not None or time.monotonic() > deadline:
            return found
        time.sleep(0.2)


def check_text(view, expected_path, deadline):
    with open(expected_path, "rb") as expected_file:
        expected = expected_file.read().decode("utf-8")
    failed = False
    states = view.getState()
    for state, what in ((pyatspi.STATE_FOCUSED, "has the keyboard focus"),
                        (pyatspi.STATE_MULTI_LINE, "is a text of many lines"),
                        (pyatspi.STATE_READ_ONLY, "is read-only")):
        if not states.contains(state):
            print("FAIL: the view is found, but not one that %s" % what)
            failed = True
    # The text comes when the preview has read the files.
    text = ""
    while time.monotonic() < deadline:
        interface = view.queryText()
        text = interface.getText(0, -1)
        if text == expected:
            break
        time.sleep(0.2)
    if text != expected:
        print("FAIL: the view's text is not the output as it will be written:\n"
              "  read     %r\n  expected %r" % (text[:300], expected[:300]))
        failed = True
    description = view.description
    print("description: %r" % description)
    if not description or expected.split("\r\n")[0] in description:
        print("FAIL: the view's description does not describe what it draws (or holds the lines)")
        failed = True
    return failed


def caret_line(view):
    interface = view.queryText()
    caret = interface.caretOffset
    text = interface.getText(0, -1)
    line, start, end = interface.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)
    return text[:caret].count("\n"), caret, line


def in_sight(view, offset):
    """The character at offset and the view, on the screen, and whether
    the one lies inside the other."""
    interface = view.queryText()
    box = interface.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    area = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    inside = (box[2] > 0 and box[3] > 0 and box[0] >= area.x and box[1] >= area.y
              and box[0] + box[2] <= area.x + area.width
              and box[1] + box[3] <= area.y + area.height)
    return tuple(box), (area.x, area.y, area.width, area.height), inside


def check_line(view, wanted, deadline):
    found = None
    while time.monotonic() < deadline:
        found = caret_line(view)
        if found[0] == wanted:
            break
        time.sleep(0.2)
    print("caret at offset %d, on line %d: %r" % (found[1], found[0], found[2]))
    if found[0] != wanted:
        print("FAIL: the caret is on line %d, not on line %d" % (found[0], wanted))
        return True
    # The view scrolls the current line into sight; it may take a moment
    # to be drawn there.
    sight = in_sight(view, found[1])
    while not sight[2] and time.monotonic() < deadline:
        time.sleep(0.2)
        sight = in_sight(view, found[1])
    print("its first character at %s, the view at %s" % (sight[0], sight[1]))
    if not sight[2]:
        print("FAIL: the current line is not in sight")
        return True
    return False


def main():
    pid, command = int(sys.argv[1]), sys.argv[2]
    # Bounds for liveness only, on a loaded machine.
    deadline = time.monotonic() + 60
    view = wait_for(deadline, lambda: preview_view(pid))
    if view is None:
        print("preview_reader.py: no text named '%s' in the Preview of process %d"
              % (NAME, pid), file=sys.stderr)
        return 2
    if command == "text":
        failed = check_text(view, sys.argv[3], deadline)
    else:
        failed = check_line(view, int(sys.argv[3]), time.monotonic() + 20)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
