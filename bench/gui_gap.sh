#!/usr/bin/env bash
# bench/gui_gap.sh: the longest time the dialog's GUI thread leaves a 10 ms
# timer waiting (what a window manager's _NET_WM_PING sees) while it
#   preview-small   previews a 300 KB file with Strip Newlines between a "<"
#                   header and a ">" footer without Newline After
#   preview-large   the same on a large file (PLAITWORK_GAP_LARGE_MB, 1600)
#   preview-long    previews 200 lines of 256 KiB between "<" and ">"
#   merge-replace   merges a large file (PLAITWORK_GAP_BIG_MB, 3000) over an
#                   existing output of the same size
#   fifo-stall      merges from a FIFO whose writer stalls for 5 s, then ends
#   preview-stall   closes Preview while it reads from a file system that has
#                   stopped answering (a FUSE server stopped with SIGSTOP,
#                   tests/gui/tools/stalling_fs.cpp, for 3 s); needs
#                   libfuse3 and the right to mount
# The aim is under 100 ms for each.  Prints the figures with the command,
# the load average and the machine's CPUs.
#
# Environment (all optional):
#   PLAITWORK_GAP_DIR       where the inputs go (default $TMPDIR/plaitwork-gap);
#                           inputs of the right size are reused
#   PLAITWORK_GAP_LARGE_MB  size of the large preview input (default 1600)
#   PLAITWORK_GAP_BIG_MB    size of the merge input and old output (default 3000)
#   PLAITWORK_GAP_BUILD     build directory with the GUI (default build-test/)
#   PLAITWORK_GAP_CASES     the cases to run (default all six)
# Runs under the current DISPLAY, or a private Xvfb (tests/gui/with_display.sh).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dir=${PLAITWORK_GAP_DIR:-${TMPDIR:-/tmp}/plaitwork-gap}
large_mb=${PLAITWORK_GAP_LARGE_MB:-1600}
big_mb=${PLAITWORK_GAP_BIG_MB:-3000}
build=${PLAITWORK_GAP_BUILD:-$root/build-test}
all_cases="preview-small preview-large preview-long merge-replace fifo-stall preview-stall"
cases=${PLAITWORK_GAP_CASES:-$all_cases}

cmake --build "$build" --target plaitwork-gui-gap-bench >/dev/null
bench=$build/bin/plaitwork-gui-gap-bench
mkdir -p "$dir"

# A file of text lines of about `bytes` bytes (10 to 60 characters a line).
make_lines() {
    local file=$1 bytes=$2
    if [ -f "$file" ] && [ "$(stat -c %s "$file")" -ge "$bytes" ]; then return; fi
    python3 "$root/bench/gen_input.py" "$file" --lines $((bytes / 36 + 1))
}
make_lines "$dir/small.txt" $((300 * 1000))
make_lines "$dir/large.txt" $((large_mb * 1000 * 1000))
make_lines "$dir/big.txt" $((big_mb * 1000 * 1000))
if [ ! -f "$dir/long.txt" ]; then
    python3 -c 'import sys; sys.stdout.write(("x" * 262144 + "\n") * 200)' >"$dir/long.txt"
fi

echo "command: $0 (cases: $cases)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), CPUs: $(nproc)"
for case in $cases; do
    writer=
    case $case in
        merge-replace)
            # The old output: a copy of the input's size, so the rename
            # over it releases as much.
            [ -f "$dir/out.txt" ] && [ "$(stat -c %s "$dir/out.txt")" -ge $((big_mb * 1000 * 1000)) ] ||
                cp "$dir/big.txt" "$dir/out.txt"
            ;;
        fifo-stall)
            rm -f "$dir/fifo" "$dir/out.txt"
            mkfifo "$dir/fifo"
            # Some lines, 5 s of silence with the FIFO open, some more lines.
            ( exec 3>"$dir/fifo"; head -c 1000000 "$dir/small.txt" >&3; sleep 5
              head -c 100000 "$dir/small.txt" >&3 ) &
            writer=$!
            ;;
    esac
    server= resumer=
    if [ "$case" = preview-stall ]; then
        if ! cmake --build "$build" --target stalling_fs >/dev/null 2>&1; then
            echo "preview-stall  skipped: no stalling_fs in $build (libfuse3 missing?)"
            continue
        fi
        mkdir -p "$dir/stalled"
        "$build/tests/gui/stalling_fs" "$dir/stalled" "$dir/small.txt" &
        server=$!
        for _ in $(seq 100); do [ -f "$dir/stalled/lines.txt" ] && break; sleep 0.1; done
        if [ ! -f "$dir/stalled/lines.txt" ]; then
            echo "preview-stall  skipped: the FUSE mount failed"
            kill "$server" 2>/dev/null || true
            continue
        fi
        # Every open and read of the file waits from now on, for 3 s.
        kill -STOP "$server"
        ( sleep 3; kill -CONT "$server" ) &
        resumer=$!
    fi
    "$root/tests/gui/with_display.sh" "$bench" "$dir" "$case"
    [ -n "$writer" ] && { wait "$writer" 2>/dev/null || true; rm -f "$dir/fifo"; }
    if [ -n "$server" ]; then
        wait "$resumer" 2>/dev/null || true
        kill -CONT "$server" 2>/dev/null || true
        umount "$dir/stalled" 2>/dev/null || fusermount3 -u "$dir/stalled" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
