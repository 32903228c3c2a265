#!/bin/sh
# job_argument_process_test.sh PLAITWORK SEND_WM_DELETE
#
# Starts the real program with a job file named on its command line whose
# name is not valid UTF-8 (a 0xff byte in the job's name and in its
# folder's), as a user does from a shell or a file manager:
#   1. a first run with another job, closed the way a window manager
#      closes it, leaves a remembered form behind (another merge, another
#      output);
#   2. started with the job in the folder d<ff>, the dialog fills its form
#      from that job: "Go!", pressed by its label through the accessibility
#      interface (press_button.py), merges the job's files, named relative
#      to the job's folder, into the job's output, and the remembered
#      form's output is not written;
#   3. started with such a name that does not exist, the dialog says so in
#      the box "Couldn't open the job", as for any missing job, naming it.
#
# Run it through with_display.sh, which gives it a private
# XDG_CONFIG_HOME for the remembered form.
set -u

app=$1
closer=$2

. "$(dirname "$0")/process_test_lib.sh"
# The accessibility interface needs a session bus of its own.
run_in_session_bus "$@"
need_tools xdotool dbus-run-session /usr/bin/python3

earlier=""
trap 'cleanup; [ -n "$earlier" ] && rm -rf "$earlier"' EXIT

press_button=$(absolute "$(dirname "$0")/press_button.py")
dialog_language=$(absolute "$(dirname "$0")/dialog_language.py")
ff=$(printf '\377')

# start DIR ARGUMENT...: the program in DIR, with its accessibility bridge
# on so that press_button.py finds "Go!"; waits for its dialog.
start() {
    (cd "$1" && shift && NO_AT_BRIDGE=0 GTK_MODULES=gail:atk-bridge exec "$app" "$@") \
        >"$work/output" 2>&1 &
    pid=$!
    retry 150 find_visible '^Plaitwork$' || {
        has_exited && fail "the program ended without showing its dialog"
        fail "no visible window named Plaitwork appeared"
    }
    dialog=$found
}
file_is() {
    [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]
}
# write_job FILE OUTPUT LEFT RIGHT
write_job() {
    printf 'format = 1\noutput = "%s"\n[left]\nfile = "%s"\n[right]\nfile = "%s"\n' \
        "$2" "$3" "$4" >"$1"
}

# 1. The remembered form: a merge of other files into another output.
earlier=$(mktemp -d)
work=$(mktemp -d)
printf 'x\n' >"$earlier/earlier-left.txt"
printf 'y\n' >"$earlier/earlier-right.txt"
write_job "$earlier/earlier.plaitwork" earlier-out.txt earlier-left.txt earlier-right.txt
start "$work" "$earlier/earlier.plaitwork"
close_and_expect_exit "remembering a form" "$dialog" 50

# 2. The job whose name and folder are not UTF-8, named relative to where
# the program starts.
work=$(mktemp -d)
mkdir "$work/d$ff"
printf 'a\nb\n' >"$work/d$ff/left.txt"
printf '1\n2\n' >"$work/d$ff/right.txt"
write_job "$work/d$ff/j$ff.plaitwork" out.txt left.txt right.txt
start "$work" "d$ff/j$ff.plaitwork"
# A box would say the job could not be read; give it time to come.
sleep 1
find_visible "Couldn't open the job" && fail "the job named with a 0xff byte was not opened"
/usr/bin/python3 "$press_button" "$pid" Go! || fail "could not press Go!"
retry 100 file_is "$work/d$ff/out.txt" "$(printf 'a\n1\nb\n2')" ||
    fail "Go! did not write the job's merge into the job's output"
[ -e "$earlier/earlier-out.txt" ] && fail "Go! ran the remembered form's merge"
cleanup
echo "ok: a job named with a 0xff byte fills the form"

# 3. Such a name that leads to no file: the box of a missing job.
work=$(mktemp -d)
start "$work" "gone$ff.plaitwork"
retry 100 find_visible "^Couldn't open the job$" ||
    fail "no box said that the missing job gone<ff>.plaitwork could not be opened"
# The box names the job as the dialog shows such a name and says why.
/usr/bin/python3 "$dialog_language" message-box "$pid" "$work/box.json" ||
    fail "could not read the box"
/usr/bin/python3 - "$work/box.json" <<'CHECK' || fail "the box does not say why: $(cat "$work/box.json")"
import json, sys
texts = json.load(open(sys.argv[1]))["texts"]
sys.exit(0 if any(t.startswith("gone") and t.endswith(
    ".plaitwork: Couldn't open the job: No such file or directory.  The form is unchanged.")
    for t in texts) else 1)
CHECK
cleanup
echo "ok: a missing job named with a 0xff byte is reported"

echo "all job argument checks passed"
