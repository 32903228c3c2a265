#!/usr/bin/env bash
# bench/run.sh: times plaitwork-cli against paste, cat and awk on two
# generated files of 2 million lines each, after checking that each pair of
# commands writes the same bytes, and measures plaitwork-cli's peak memory.
# It also times a preview of the same pair (the first 200 lines, as the
# dialog's "Preview" window shows them) with plaitwork-preview-bench.
#
# Environment (all optional):
#   PLAITWORK_BENCH_DIR    where inputs and outputs go (default $TMPDIR/plaitwork-bench);
#                          the inputs are reused when present
#   PLAITWORK_BENCH_LINES  lines per input file (default 2000000)
#   PLAITWORK_BENCH_RUNS   timed runs per command (default 10)
#   PLAITWORK_BENCH_BUILD  build directory (default build-bench/ in the repository)
#   PLAITWORK_CLI          an already built plaitwork-cli to use instead of building
#   PLAITWORK_PREVIEW_BENCH  an already built plaitwork-preview-bench, likewise
#
# Installs hyperfine, GNU time and python3 if missing (and what the build
# needs), with apt-get, through sudo when not root.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bench_dir=${PLAITWORK_BENCH_DIR:-${TMPDIR:-/tmp}/plaitwork-bench}
lines=${PLAITWORK_BENCH_LINES:-2000000}
runs=${PLAITWORK_BENCH_RUNS:-10}
build_dir=${PLAITWORK_BENCH_BUILD:-$root/build-bench}
export LC_ALL=C

say() { printf '%s\n' "$*"; }
fail() { printf 'bench: %s\n' "$*" >&2; exit 1; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        fail "need root or sudo to run: $*"
    fi
}

install_missing() {
    local missing=() package
    for package in "$@"; do
        if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)" != "install ok installed" ]; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "bench: installing ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update </dev/null
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        "${missing[@]}" </dev/null
}

# --- tools ---------------------------------------------------------------
tools=(hyperfine time python3 coreutils)
[ -n "${PLAITWORK_CLI:-}" ] && [ -n "${PLAITWORK_PREVIEW_BENCH:-}" ] || tools+=(build-essential cmake libcli11-dev)
install_missing "${tools[@]}"
command -v awk >/dev/null || install_missing mawk

# --- plaitwork-cli and plaitwork-preview-bench ---------------------------
build_target() {
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
            -DPLAITWORK_BUILD_GUI=OFF -DPLAITWORK_BUILD_TESTS=OFF >/dev/null
    fi
    cmake --build "$build_dir" -j2 --target "$1" >/dev/null
}
if [ -n "${PLAITWORK_CLI:-}" ]; then
    cli=$PLAITWORK_CLI
else
    build_target plaitwork-cli
    cli=$build_dir/bin/plaitwork-cli
fi
[ -x "$cli" ] || fail "no plaitwork-cli at $cli"
if [ -n "${PLAITWORK_PREVIEW_BENCH:-}" ]; then
    preview=$PLAITWORK_PREVIEW_BENCH
else
    build_target plaitwork-preview-bench
    preview=$build_dir/bin/plaitwork-preview-bench
fi
[ -x "$preview" ] || fail "no plaitwork-preview-bench at $preview"

# --- inputs --------------------------------------------------------------
mkdir -p "$bench_dir"
left=$bench_dir/left.txt
right=$bench_dir/right.txt
stamp=$bench_dir/inputs.stamp
want_stamp="lines=$lines $(sha256sum "$root/bench/gen_input.py" | cut -d' ' -f1)"
if [ ! -f "$left" ] || [ ! -f "$right" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$want_stamp" ]; then
    say "bench: generating inputs in $bench_dir"
    rm -f "$stamp"
    python3 "$root/bench/gen_input.py" "$left" --lines "$lines" --seed 1
    python3 "$root/bench/gen_input.py" "$right" --lines "$lines" --seed 2
    printf '%s\n' "$want_stamp" >"$stamp"
fi

out=$bench_dir/out
mkdir -p "$out"
q() { printf '%q' "$1"; }

# The commands, each writing a file.  plaitwork-cli writes one cycle more
# than paste or awk: both inputs end with a newline, so they are still good
# after their last line and a last cycle of empty lines follows.
pw_interleave="$(q "$cli") --left-file $(q "$left") --right-file $(q "$right") -o $(q "$out/pw_interleave.txt")"
paste_interleave="paste -d '\\n' $(q "$left") $(q "$right") > $(q "$out/paste.txt")"
cat_floor="cat $(q "$left") $(q "$right") > $(q "$out/cat.txt")"
pw_wrap="$(q "$cli") --left-file $(q "$left") --right-header '<' --right-header-newline --right-footer '>' --right-footer-newline -o $(q "$out/pw_wrap.txt")"
awk_wrap="awk '{print \"<\"; print; print \">\"}' $(q "$left") > $(q "$out/awk.txt")"

# --- same bytes first ----------------------------------------------------
say "bench: checking that each pair writes the same bytes"
for command in "$pw_interleave" "$paste_interleave" "$cat_floor" "$pw_wrap" "$awk_wrap"; do
    bash -c "$command" 2>"$bench_dir/check.log" ||
        fail "failed: $command: $(cat "$bench_dir/check.log")"
done
{ cat "$out/paste.txt"; printf '\n\n'; } | cmp - "$out/pw_interleave.txt" ||
    fail "plaitwork-cli interleave differs from paste (plus its final cycle of two empty lines)"
say "  interleave = paste + final cycle \"\\n\\n\": same bytes"
size_pw=$(stat -c %s "$out/pw_interleave.txt")
size_cat=$(stat -c %s "$out/cat.txt")
[ "$size_pw" -eq $((size_cat + 2)) ] ||
    fail "plaitwork-cli interleave is $size_pw bytes, cat wrote $size_cat (+2 expected)"
say "  interleave and cat: same size (+2), cat is the copying floor"
{ cat "$out/awk.txt"; printf '<\n\n>\n'; } | cmp - "$out/pw_wrap.txt" ||
    fail "plaitwork-cli wrap differs from awk (plus its final cycle \"<\", empty, \">\")"
say "  wrap = awk + final cycle \"<\\n\\n>\\n\": same bytes"

# --- times ---------------------------------------------------------------
json=$bench_dir/times
mkdir -p "$json"
# Each timed run writes a new file: the previous output is removed before
# it, untimed, so that no command pays for truncating a large file whose
# pages the file system may still be writing back.
fresh() { printf 'rm -f %q' "$out/$1"; }
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$json/interleave.json" \
    --prepare "$(fresh pw_interleave.txt)" -n plaitwork-interleave "$pw_interleave" \
    --prepare "$(fresh paste.txt)" -n paste "$paste_interleave" \
    --prepare "$(fresh cat.txt)" -n cat "$cat_floor"
hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$json/wrap.json" \
    --prepare "$(fresh pw_wrap.txt)" -n plaitwork-wrap "$pw_wrap" \
    --prepare "$(fresh awk.txt)" -n awk "$awk_wrap"

# A preview reads only the start of each input, so its time does not grow
# with the files' size.
"$preview" "$left" "$right" >"$bench_dir/preview.log" ||
    fail "plaitwork-preview-bench failed: $(cat "$bench_dir/preview.log")"
hyperfine --style basic --warmup 3 --runs "$((runs * 5))" -N --export-json "$json/preview.json" \
    -n plaitwork-preview "$(q "$preview") $(q "$left") $(q "$right")"

# --- peak memory ---------------------------------------------------------
peak_kib() {
    local log=$bench_dir/time.log
    bash -c "/usr/bin/time -v $1" 2>"$log" >/dev/null
    sed -n 's/.*Maximum resident set size (kbytes): *//p' "$log"
}
rss_interleave=$(peak_kib "$pw_interleave")
rss_wrap=$(peak_kib "$pw_wrap")
rm -rf "$out"   # the inputs stay for the next run

# --- summary -------------------------------------------------------------
awk_path=$(readlink -f "$(command -v awk)")
say ""
say "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
    "$(awk '/^MemTotal/ {printf "%.1f GiB RAM", $2 / 1048576}' /proc/meminfo)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$json/interleave.json" "$json/wrap.json" "$rss_interleave" "$rss_wrap" \
    "$size_pw" "$(stat -c %s "$left")" "$(stat -c %s "$right")" "$awk_path" "$json/preview.json" <<'EOF'
import json, sys

interleave, wrap = (json.load(open(p))["results"] for p in sys.argv[1:3])
rss_interleave, rss_wrap, out_size, left_size, right_size = map(int, sys.argv[3:8])
awk_path = sys.argv[8]
preview = json.load(open(sys.argv[9]))["results"][0]
# Ratios use the median run: on a shared machine a few runs slowed down by
# other work move the mean more than the median.
median = {r["command"]: r["median"] for r in interleave + wrap}
mean = {r["command"]: r["mean"] for r in interleave + wrap}
stddev = {r["command"]: r["stddev"] for r in interleave + wrap}

print()
print(f"inputs: {left_size + right_size:,} bytes in two files; interleave output {out_size:,} bytes; awk is {awk_path}")
print(f"  {'command':22s} {'median':>8s}    {'mean ± stddev':>15s}")
for name in ("plaitwork-interleave", "paste", "cat", "plaitwork-wrap", "awk"):
    print(f"  {name:22s} {median[name]:8.3f} s  {mean[name]:7.3f} ± {stddev[name]:.3f} s")
print()
rows = [
    ("interleave / paste", median["plaitwork-interleave"] / median["paste"], "<=", 0.4),
    ("interleave / cat", median["plaitwork-interleave"] / median["cat"], "<=", 1.5),
    ("wrap / awk", median["plaitwork-wrap"] / median["awk"], "<=", 0.5),
    ("peak RSS interleave (MiB)", rss_interleave / 1024, "<", 16),
    ("peak RSS wrap (MiB)", rss_wrap / 1024, "<", 16),
    ("preview 200 lines (ms)", preview["median"] * 1000, "<", 50),
]
for label, value, op, target in rows:
    ok = value <= target if op == "<=" else value < target
    print(f"  {label:26s} {value:7.3f}  target {op} {target:<4}  {'PASS' if ok else 'MISS'}")
# On a busy machine the preview's time is mostly waiting for a CPU; the CPU
# time it used tells what it costs.
print(f"  preview CPU time (user + system, mean) {1000 * (preview['user'] + preview['system']):.1f} ms")
EOF
