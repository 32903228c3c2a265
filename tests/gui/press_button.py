#!/usr/bin/python3
# press_button.py PID LABEL
#
# Finds the push button LABEL in the windows of process PID through the
# accessibility interface (AT-SPI) and presses it, as a screen reader
# would: no screen positions involved.  Waits up to a minute for the
# program to show the button.  Needs a session bus with the AT-SPI
# registry (dbus-run-session) and the program started with
# GTK_MODULES=gail:atk-bridge and NO_AT_BRIDGE=0.
import sys
import time

import pyatspi


def find_button(accessible, label):
    if accessible is None:
        return None
    if accessible.getRoleName() == "push button" and accessible.name == label:
        return accessible
    for index in range(accessible.childCount):
        found = find_button(accessible.getChildAtIndex(index), label)
        if found is not None:
            return found
    return None


def main():
    pid, label = int(sys.argv[1]), sys.argv[2]
    # A bound for liveness only: a loaded machine may take many seconds to
    # start the accessibility bus and fill in the tree.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is None or app.get_process_id() != pid:
                    continue
                button = find_button(app, label)
            except Exception:  # the tree changed while it was read
                button = None
            if button is not None:
                button.queryAction().doAction(0)
                return 0
        time.sleep(0.1)
    print("press_button.py: no button '%s' in process %d" % (label, pid), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
