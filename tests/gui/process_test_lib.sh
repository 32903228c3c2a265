# Shared by the *_process_test.sh scripts, which source it after setting
# $app and $closer.  The script sets $pid to the program it starts and
# $work to its scratch directory; cleanup ends the one and removes the
# other, also when the script stops early.

# Scripts that work the program through the accessibility interface call
# this first, with their arguments: it runs the script again inside a
# session bus of its own, which AT-SPI needs.
run_in_session_bus() {
    if [ -z "${PLAITWORK_SESSION_BUS:-}" ]; then
        PLAITWORK_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
    fi
}

# Stops with a failure unless each command named is there.
need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is missing" >&2; exit 1; }
    done
}

# The program starts in a scratch directory, so paths given relative to
# where the script was run from are made absolute first.
absolute() {
    case $1 in
        /*) printf '%s\n' "$1" ;;
        *) printf '%s\n' "$(pwd)/$1" ;;
    esac
}
app=$(absolute "$app")
closer=$(absolute "$closer")

pid=""
work=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    [ -n "$work" ] && rm -rf "$work"
    pid=""
    work=""
}
# Reports a failure with the program's windows and output, then stops.
fail() {
    echo "FAIL: $*" >&2
    if [ -n "$pid" ]; then
        for w in $(xdotool search --pid "$pid" '' 2>/dev/null); do
            echo "window $w: '$(xdotool getwindowname "$w" 2>/dev/null)'" >&2
        done
    fi
    if [ -n "$work" ] && [ -s "$work/output" ]; then
        echo "--- program output:" >&2
        cat "$work/output" >&2
    fi
    cleanup
    exit 1
}

# start_window_manager: openbox, for the scripts whose windows must be
# placed, framed and made active as a user sees them; waits until it has
# taken the screen.  on_exit stops it.
wm=""
start_window_manager() {
    wm_log=$(mktemp)
    openbox --sm-disable >"$wm_log" 2>&1 &
    wm=$!
    retry 100 has_window_manager || { cat "$wm_log" >&2; rm -f "$wm_log"; fail "openbox did not start"; }
    rm -f "$wm_log"
}
has_window_manager() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
stop_window_manager() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    wm=""
}

# The EXIT trap: the program, its scratch directory and the window
# manager.  A script with helpers of its own sets a trap that ends them
# and then calls on_exit.
on_exit() {
    cleanup
    stop_window_manager
}
trap on_exit EXIT

# Repeats a command every 0.1 s until it succeeds, at most $1 tenths of a
# second on a quiet machine.  The bounds are for liveness only, so each is
# stretched $patience-fold: a loaded machine (two CPUs under a parallel
# test run) may take many seconds to show a window or start the
# accessibility bus.  `waited TENTHS` is the stretched bound in seconds.
patience=4
retry() {
    tries=$(($1 * patience))
    shift
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

waited() {
    echo $(($1 * patience / 10))
}

# Sets $found to the first visible window of the program whose name matches.
find_visible() {
    found=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ]
}

# True while a visible dialog of the program shows.
find_dialog() {
    [ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Plaitwork$' 2>/dev/null)" ]
}

# start_accessible [--own-store] [ARGUMENT...]: the program in $work with
# its accessibility bridge on, so that press_button.py and the readers find
# its controls, its output in $work/output and, with --own-store, a form
# store of its own in $work/config; waits for its dialog and sets $dialog.
start_accessible() {
    store=""
    if [ "${1:-}" = --own-store ]; then
        store=$work/config
        shift
    fi
    (
        cd "$work" || exit 1
        [ -n "$store" ] && export XDG_CONFIG_HOME="$store"
        NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge exec "$app" "$@"
    ) >"$work/output" 2>&1 &
    pid=$!
    retry 150 find_visible '^Plaitwork$' || fail "no visible window named Plaitwork appeared"
    dialog=$found
}

has_exited() {
    ! kill -0 "$pid" 2>/dev/null
}

# close_and_expect_exit LABEL WINDOW TENTHS: sends WINDOW the close request
# a window manager sends ($closer), then expects the program to end within
# TENTHS tenths of a second with status 0, and forgets it and its scratch
# directory.
close_and_expect_exit() {
    "$closer" "$2" || fail "$1: could not send WM_DELETE_WINDOW"
    retry "$3" has_exited || fail "$1: the program still runs after its last window was closed"
    wait "$pid"
    status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "$1: exit status $status"
    rm -rf "$work"
    work=""
}
