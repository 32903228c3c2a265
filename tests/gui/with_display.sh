#!/bin/sh
# with_display.sh COMMAND [ARGS...]
#
# Runs the command on the current X display, or on a private Xvfb server
# when there is none (headless machines, CI).
set -eu

# No accessibility bus: it only adds warnings and delays under Xvfb.
NO_AT_BRIDGE=1
# GTK's file chooser stores its settings; keep them in memory instead of
# dconf, which needs a session bus.
GSETTINGS_BACKEND=memory
export NO_AT_BRIDGE GSETTINGS_BACKEND

if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "with_display.sh: no DISPLAY and no xvfb-run (install xvfb and xauth)" >&2
    exit 1
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
