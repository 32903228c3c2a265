#!/usr/bin/python3
# focused_control.py PID
#
# Prints the control of process PID that has the keyboard focus, as a
# screen reader finds it through the accessibility interface (AT-SPI): its
# role, its name and, for a text field, its text, one line
# "ROLE|NAME|TEXT"; prints nothing when no control has it.  Needs a
# session bus with the AT-SPI registry (dbus-run-session) and the program
# started with GTK_MODULES=gail:atk-bridge and NO_AT_BRIDGE=0.
import sys

import pyatspi


def focused_in(accessible):
    if accessible is None:
        return None
    states = accessible.getState()
    if states.contains(pyatspi.STATE_FOCUSED) and states.contains(pyatspi.STATE_SHOWING):
        return accessible
    for index in range(accessible.childCount):
        found = focused_in(accessible.getChildAtIndex(index))
        if found is not None:
            return found
    return None


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, text.characterCount)


def main():
    pid = int(sys.argv[1])
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is None or app.get_process_id() != pid:
                continue
            for window in app:
                if window is None or not window.getState().contains(pyatspi.STATE_ACTIVE):
                    continue
                control = focused_in(window)
                if control is not None and control != window:
                    print("%s|%s|%s" % (control.getRoleName(), control.name, text_of(control)))
                    return 0
        except Exception:  # the tree changed while it was read
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
