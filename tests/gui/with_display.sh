#!/bin/sh
# with_display.sh COMMAND [ARGS...]
# with_display.sh --shared COMMAND [ARGS...]
#
# Runs the command on the current X display, or on a private Xvfb server
# of its own when there is none (headless machines, CI).  Xvfb picks a free
# display number itself (-displayfd), so any number of these can run side
# by side, as the tests do under ctest -j.
#
# With --shared, the command (scripts/test.sh's ctest) runs with one Xvfb
# server started for it, named in PLAITWORK_SHARED_DISPLAY: every test under
# it that does not set PLAITWORK_OWN_DISPLAY=1 then runs on that server
# instead of starting one of its own, which takes about a second a test.
# The tests that press keys through XTest or use the clipboard set
# PLAITWORK_OWN_DISPLAY=1 (tests/gui/CMakeLists.txt): on a shared server,
# another test's window could take the focus or the clipboard from them.
#
# PLAITWORK_SCREEN=WIDTHxHEIGHT asks for a screen of that size rather than
# 1280x1024: the test then gets a server of its own, never the shared one.
set -eu

shared=""
if [ "${1:-}" = "--shared" ]; then
    shared=1
    shift
fi

# No accessibility bus: it only adds warnings and delays under Xvfb.
NO_AT_BRIDGE=1
# GTK's file chooser stores its settings; keep them in memory instead of
# dconf, which needs a session bus.
GSETTINGS_BACKEND=memory
export NO_AT_BRIDGE GSETTINGS_BACKEND

# The program remembers its form in the configuration folder: every run
# gets a fresh one, so that no test sees a form another test left.
config_home=$(mktemp -d)
XDG_CONFIG_HOME=$config_home
export XDG_CONFIG_HOME

screen=${PLAITWORK_SCREEN:-1280x1024}
if [ -z "${DISPLAY:-}" ] && [ -z "$shared" ] && [ -n "${PLAITWORK_SHARED_DISPLAY:-}" ] \
    && [ "${PLAITWORK_OWN_DISPLAY:-}" != 1 ] && [ -z "${PLAITWORK_SCREEN:-}" ]; then
    DISPLAY=$PLAITWORK_SHARED_DISPLAY
    export DISPLAY
fi
if [ -n "${DISPLAY:-}" ]; then
    status=0
    "$@" || status=$?
    rm -rf "$config_home"
    exit "$status"
fi
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with_display.sh: no DISPLAY and no Xvfb (install xvfb)" >&2
    exit 1
fi

scratch=$(mktemp -d)
xvfb_pid=""
stop_xvfb() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch" "$config_home"
}
trap stop_xvfb EXIT
trap 'exit 130' INT TERM

# Xvfb writes the display number and a newline to fd 3 once it accepts
# clients.  -noreset: by default the server resets when its last client
# leaves, and a program that connects during the reset fails ("Unable to
# initialize GTK+"); the process tests start one program after another.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset \
    3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!

tries=200
until grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ "$tries" -eq 0 ]; then
        echo "with_display.sh: Xvfb did not start" >&2
        cat "$scratch/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
    tries=$((tries - 1))
done
if [ -n "$shared" ]; then
    PLAITWORK_SHARED_DISPLAY=:$(cat "$scratch/display")
    export PLAITWORK_SHARED_DISPLAY
else
    DISPLAY=:$(cat "$scratch/display")
    export DISPLAY
fi

status=0
"$@" || status=$?
exit "$status"
