#!/bin/sh
# stalled_exit_process_test.sh PLAITWORK SEND_WM_DELETE STALLING_FS
#
# The real program ends when its dialog is closed while a preview still
# waits on a file system that has stopped answering, as a hung FUSE or
# network server leaves it: the left file is served by stalling_fs (a FUSE
# file system of one file) whose server is stopped with SIGSTOP; the job
# named on the command line fills the form; "Preview", pressed by its
# label through the accessibility interface, begins to read the file and
# waits in the kernel.  Closed the way a window manager closes it, the
# dialog must go and the program end, with status 0 (no crash at its
# end), while the server is still stopped.  Skipped (status 77) without
# /dev/fuse or the right to mount.
set -u

app=$1
closer=$2
stalling_fs=$3

. "$(dirname "$0")/process_test_lib.sh"
run_in_session_bus "$@"
need_tools xdotool dbus-run-session /usr/bin/python3

press_button=$(absolute "$(dirname "$0")/press_button.py")
server=""
# The mount has a folder of its own, outside the program's scratch
# directory: removing that must not step into the stopped file system.
stall=$(mktemp -d)
mount="$stall/stalled"
end_server() {
    if [ -n "$server" ]; then
        kill -CONT "$server" 2>/dev/null
        umount -l "$mount" 2>/dev/null
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
        server=""
    fi
    rm -rf "$stall"
}
trap 'cleanup; end_server' EXIT

[ -r /dev/fuse ] && [ -w /dev/fuse ] || { echo "skipped: no /dev/fuse here"; exit 77; }
work=$(mktemp -d)
mkdir "$mount"
printf 'a\nb\n' >"$stall/source.txt"
"$stalling_fs" "$mount" "$stall/source.txt" >"$stall/server-output" 2>&1 &
server=$!
mounted() { [ -f "$mount/lines.txt" ]; }
retry 100 mounted || { echo "skipped: FUSE mounts are not allowed here"; exit 77; }
printf 'format = 1\noutput = "out.txt"\n[left]\nfile = "%s"\n[right]\nheader = "<"\n' \
    "$mount/lines.txt" >"$work/stall.plaitwork"

# From here on every open and read of the file waits.
kill -STOP "$server"
start_accessible stall.plaitwork
/usr/bin/python3 "$press_button" "$pid" Preview || fail "could not press Preview"
retry 100 find_visible '^Preview$' || fail "Preview did not open"
# A thread of the program waits in the FUSE file system.
waits_in_fuse() { grep -qs fuse /proc/"$pid"/task/*/stack; }
retry 100 waits_in_fuse || fail "the preview never waited on the stopped file system"

close_and_expect_exit "closing during a stalled preview" "$dialog" 50
grep -q '^State:.*T' /proc/"$server"/status || fail "the server went on before the program ended"
end_server
echo "ok: the program ends while its preview waits on a stopped file system"
