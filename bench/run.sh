#!/usr/bin/env bash
# bench/run.sh: times plaitwork-cli against the copying floor, cat, paste and
# awk, case by case, after checking that the commands write the bytes they
# should, and measures plaitwork-cli's peak memory.
#
# The floor is bench/copy_floor.cpp, built here: it read()s the inputs in
# 256 KiB pieces and write()s every byte, the least any program that reads
# into its own memory can do.  The commands of each case are timed in
# turn, round after round, so the ratios against the floor and against cat
# compare runs made side by side.
#
# Cases (two generated files of 2 million lines each, 10 to 60 characters a
# line, unless said otherwise):
#   include 1     --left-file L --right-file R            (against paste too, and
#                 with --progress: the progress observer's cost)
#   include 10    the same with 10 lines per block on each side
#   include 1000  the same with 1000 lines per block
#   pipe          include 1 written to a pipe: -o - | cat > /dev/null
#   1-byte lines  include 1 on two files of 1-character lines
#   wrap          --left-file L with a '<' header and a '>' footer, against awk
#   replace       include 1 written over the output its previous run left, so
#                 that the new file replaces an existing one (and is flushed
#                 to the disk first); floor and cat write over theirs in place
#   replace small the same on the first 2000 lines of each input (about 145 KB
#                 of output), where the flush's wait is most of the time
#   CR LF         include 1 with --line-ends=crlf, every line through the
#                 formatting step, against the same job done by paste and sed
#                 and against the verbatim merge (include 1) in the same rounds
#                 (no baseline: an older build has no such option)
#   CSV           --left-quote csv --right-quote csv --separator , --left-strip-newlines
#                 on the two files (a CSV line of two quoted fields a round),
#                 against the same job done by awk, and against the verbatim
#                 merge (include 1) in the same rounds; no baseline
#   SQL           one multi-row INSERT of L: --left-strip-newlines --left-quote sql
#                 in a '(' header and ')' footer, --between-rounds ',\n' and the
#                 output's header and footer, against awk, and against the
#                 verbatim wrap of L in '(' and ')' in the same rounds; no baseline
#   preview       the first 200 lines of include 1, as the dialog's "Preview"
#                 window shows them (plaitwork-preview-bench)
#
# Then it counts plaitwork-cli's user-mode instructions on the cases (and
# on include 1 with each line-end scanner): perf's counter, or callgrind
# where the processor has no counter to give.
#
# Environment (all optional):
#   PLAITWORK_BENCH_DIR    where inputs and outputs go (default $TMPDIR/plaitwork-bench);
#                          the inputs are reused when present
#   PLAITWORK_BENCH_LINES  lines per input file (default 2000000)
#   PLAITWORK_BENCH_SHORT_LINES  lines per file of the 1-byte case (default 25000000)
#   PLAITWORK_BENCH_RUNS   timed runs (rounds) per command (default 10)
#   PLAITWORK_BENCH_BUILD  build directory (default build-bench/ in the repository)
#   PLAITWORK_CLI          an already built plaitwork-cli to use instead of building
#   PLAITWORK_PREVIEW_BENCH  an already built plaitwork-preview-bench, likewise
#   PLAITWORK_BENCH_BASELINE  another plaitwork-cli (an older build) timed in the
#                          same runs: each case then shows new/old wall and CPU
#                          time, and the CPU target is judged against it
#
# Installs hyperfine, GNU time, python3 and g++ if missing (and what the
# build needs), with apt-get, through sudo when not root.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bench_dir=${PLAITWORK_BENCH_DIR:-${TMPDIR:-/tmp}/plaitwork-bench}
lines=${PLAITWORK_BENCH_LINES:-2000000}
short_lines=${PLAITWORK_BENCH_SHORT_LINES:-25000000}
runs=${PLAITWORK_BENCH_RUNS:-10}
build_dir=${PLAITWORK_BENCH_BUILD:-$root/build-bench}
baseline=${PLAITWORK_BENCH_BASELINE:-}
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
tools=(hyperfine time python3 coreutils g++)
[ -n "${PLAITWORK_CLI:-}" ] && [ -n "${PLAITWORK_PREVIEW_BENCH:-}" ] || tools+=(build-essential cmake libcli11-dev)
install_missing "${tools[@]}"
command -v awk >/dev/null || install_missing mawk

# --- plaitwork-cli and the floor -----------------------------------------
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
[ -z "$baseline" ] || [ -x "$baseline" ] || fail "no plaitwork-cli at $baseline (PLAITWORK_BENCH_BASELINE)"

mkdir -p "$bench_dir"
floor=$bench_dir/copy_floor
if [ ! -x "$floor" ] || [ "$root/bench/copy_floor.cpp" -nt "$floor" ]; then
    g++ -std=c++17 -O2 -Wall -Wextra -o "$floor" "$root/bench/copy_floor.cpp"
fi

# --- inputs --------------------------------------------------------------
left=$bench_dir/left.txt
right=$bench_dir/right.txt
short_left=$bench_dir/short_left.txt
short_right=$bench_dir/short_right.txt
small_left=$bench_dir/small_left.txt
small_right=$bench_dir/small_right.txt
generator_sum=$(sha256sum "$root/bench/gen_input.py" | cut -d' ' -f1)

# generate STAMP_NAME STAMP_TEXT FILE SEED GENERATOR_OPTIONS...
generate() {
    local stamp=$bench_dir/$1 want=$2 file=$3 seed=$4
    shift 4
    if [ ! -f "$file" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
        say "bench: generating $file"
        rm -f "$stamp"
        python3 "$root/bench/gen_input.py" "$file" --seed "$seed" "$@"
        printf '%s\n' "$want" >"$stamp"
    fi
}
generate left.stamp "lines=$lines $generator_sum" "$left" 1 --lines "$lines"
generate right.stamp "lines=$lines $generator_sum" "$right" 2 --lines "$lines"
short_options=(--lines "$short_lines" --min-length 1 --max-length 1)
generate short_left.stamp "short=$short_lines $generator_sum" "$short_left" 3 "${short_options[@]}"
generate short_right.stamp "short=$short_lines $generator_sum" "$short_right" 4 "${short_options[@]}"
head -n 2000 "$left" >"$small_left"
head -n 2000 "$right" >"$small_right"

out=$bench_dir/out
mkdir -p "$out"
q() { printf '%q' "$1"; }

# Each case is: a name, then NAME=COMMAND pairs.  The first command is
# plaitwork-cli's; "floor" and "cat" are the references for the ratios.
# A command that writes a file writes it to $out/<case>-<name>.
pw_args() { printf '%s' "--left-file $(q "$1") --right-file $(q "$2") ${3:-}"; }
to() { printf '%s' "$(q "$out/$1")"; }
wrap_args="--left-file $(q "$left") --right-header '<' --right-header-newline --right-footer '>' --right-footer-newline"

declare -A command   # "case name" -> command
declare -A names     # case -> its command names, in order
cases=(include1 include10 include1000 pipe bytelines wrap crlf csv sql replace replacesmall)
# The cases whose commands write over the output their previous run left.
declare -A over_previous=([replace]=1 [replacesmall]=1)

add() {   # add CASE NAME COMMAND
    command["$1 $2"]=$3
    names[$1]="${names[$1]:-} $2"
}
add_plaitwork() {   # add_plaitwork CASE "ARGS" [to-pipe]: writes $out/CASE-plaitwork or to | cat
    local case=$1 args=$2 program name
    for name in plaitwork baseline; do
        program=$cli
        if [ "$name" = baseline ]; then
            [ -n "$baseline" ] || continue
            program=$baseline
        fi
        if [ "${3:-}" = to-pipe ]; then
            add "$case" "$name" "$(q "$program") $args -o - | cat > /dev/null"
        else
            add "$case" "$name" "$(q "$program") $args -o $(to "$case-$name")"
        fi
    done
}
for k in 1 10 1000; do
    args=$(pw_args "$left" "$right" "$([ "$k" = 1 ] || printf -- '--left-include %s --right-include %s' "$k" "$k")")
    add_plaitwork "include$k" "$args"
    # The progress observer's cost: the same merge with --progress, timed
    # right after the one without, before paste's large output is written
    # back to disk while the next command runs.
    if [ "$k" = 1 ]; then
        add include1 progress "$(q "$cli") $(pw_args "$left" "$right") --progress -o $(to include1-progress)"
    fi
    add "include$k" floor "$(q "$floor") $(to "include$k-floor") $(q "$left") $(q "$right")"
    add "include$k" cat "cat $(q "$left") $(q "$right") > $(to "include$k-cat")"
done
add include1 paste "paste -d '\\n' $(q "$left") $(q "$right") > $(to include1-paste)"

add_plaitwork pipe "$(pw_args "$left" "$right")" to-pipe
add pipe floor "$(q "$floor") - $(q "$left") $(q "$right") | cat > /dev/null"
add pipe cat "cat $(q "$left") $(q "$right") | cat > /dev/null"

add_plaitwork bytelines "$(pw_args "$short_left" "$short_right")"
add bytelines floor "$(q "$floor") $(to bytelines-floor) $(q "$short_left") $(q "$short_right")"
add bytelines cat "cat $(q "$short_left") $(q "$short_right") > $(to bytelines-cat)"

add_plaitwork wrap "$wrap_args"
add wrap floor "$(q "$floor") $(to wrap-floor) $(q "$left")"
add wrap cat "cat $(q "$left") > $(to wrap-cat)"
add wrap awk "awk '{print \"<\"; print; print \">\"}' $(q "$left") > $(to wrap-awk)"

add crlf plaitwork "$(q "$cli") $(pw_args "$left" "$right" --line-ends=crlf) -o $(to crlf-plaitwork)"
add crlf verbatim "$(q "$cli") $(pw_args "$left" "$right") -o $(to crlf-verbatim)"
add crlf floor "$(q "$floor") $(to crlf-floor) $(q "$left") $(q "$right")"
add crlf cat "cat $(q "$left") $(q "$right") > $(to crlf-cat)"
add crlf sed "paste -d '\\n' $(q "$left") $(q "$right") | sed 's/\$/\r/' > $(to crlf-sed)"

# The texts around the lines: each line through the formatting step,
# quoted.  The peers are awk programs that do the same job in one process
# (mawk): quote each line, double the quotes inside, and stop when either
# file ends.
cat >"$bench_dir/csv.awk" <<'AWK'
function quoted(s) { gsub(/"/, "\"\"", s); return "\"" s "\"" }
{ if ((getline other < right) <= 0) exit; print quoted($0) "," quoted(other) }
AWK
cat >"$bench_dir/sql.awk" <<'AWK'
BEGIN { print "INSERT INTO t VALUES" }
{ gsub(/'/, "''"); if (NR > 1) printf ",\n"; printf "('%s')", $0 }
END { print ";" }
AWK
csv_args="--left-quote csv --right-quote csv --separator , --left-strip-newlines"
add csv plaitwork "$(q "$cli") $(pw_args "$left" "$right" "$csv_args") -o $(to csv-plaitwork)"
add csv verbatim "$(q "$cli") $(pw_args "$left" "$right") -o $(to csv-verbatim)"
add csv floor "$(q "$floor") $(to csv-floor) $(q "$left") $(q "$right")"
add csv cat "cat $(q "$left") $(q "$right") > $(to csv-cat)"
add csv awk "awk -v right=$(q "$right") -f $(q "$bench_dir/csv.awk") $(q "$left") > $(to csv-awk)"

sql_args="--left-file $(q "$left") --left-strip-newlines --left-quote sql --right-header '(' --right-footer ')' --between-rounds $',\\n' --output-header 'INSERT INTO t VALUES' --output-header-newline --output-footer ';' --output-footer-newline"
add sql plaitwork "$(q "$cli") $sql_args -o $(to sql-plaitwork)"
add sql verbatim "$(q "$cli") --left-file $(q "$left") --right-header '(' --right-header-newline --right-footer ')' --right-footer-newline -o $(to sql-verbatim)"
add sql floor "$(q "$floor") $(to sql-floor) $(q "$left")"
add sql cat "cat $(q "$left") > $(to sql-cat)"
add sql awk "awk -f $(q "$bench_dir/sql.awk") $(q "$left") > $(to sql-awk)"

add_plaitwork replace "$(pw_args "$left" "$right")"
add replace floor "$(q "$floor") $(to replace-floor) $(q "$left") $(q "$right")"
add replace cat "cat $(q "$left") $(q "$right") > $(to replace-cat)"

add_plaitwork replacesmall "$(pw_args "$small_left" "$small_right")"
add replacesmall floor "$(q "$floor") $(to replacesmall-floor) $(q "$small_left") $(q "$small_right")"
add replacesmall cat "cat $(q "$small_left") $(q "$small_right") > $(to replacesmall-cat)"

# --- the right bytes first -----------------------------------------------
say "bench: checking what each command writes"
for key in "${!command[@]}"; do
    bash -c "${command[$key]}" 2>"$bench_dir/check.log" ||
        fail "failed: ${command[$key]}: $(cat "$bench_dir/check.log")"
done
same() {   # same FILE EXPECTED-COMMAND WHAT
    bash -c "$2" | cmp - "$out/$1" >/dev/null || fail "$1 differs: $3"
    say "  $1: $3"
}
# plaitwork-cli writes what paste and awk write: no cycle begins after the
# last lines of the inputs.
same include1-plaitwork "cat $(to include1-paste)" 'what paste writes'
same bytelines-plaitwork "paste -d '\\n' $(q "$short_left") $(q "$short_right")" 'what paste writes'
same wrap-plaitwork "cat $(to wrap-awk)" 'what awk writes'
same crlf-plaitwork "cat $(to crlf-sed)" 'what paste and sed write'
same csv-plaitwork "cat $(to csv-awk)" 'what awk writes'
same sql-plaitwork "cat $(to sql-awk)" 'what awk writes'
same include1-floor "cat $(to include1-cat)" "the floor copies what cat copies"
same include1-progress "cat $(to include1-plaitwork)" "--progress writes the same bytes"
same replace-plaitwork "cat $(to include1-plaitwork)" "the same bytes as include 1"
same replacesmall-plaitwork "paste -d '\\n' $(q "$small_left") $(q "$small_right")" 'what paste writes'
for k in 10 1000; do
    # Rows of k lines from each side, alternating: both inputs hold a
    # multiple of k lines.
    dashes=$(printf -- '- %.0s' $(seq "$k"))
    # (A block is pasted with \001 between its lines, a byte the inputs never
    # hold, and turned back into line ends after the blocks are interleaved.)
    same "include$k-plaitwork" \
        "paste -d '\\n' <(paste -d $'\\001' $dashes < $(q "$left")) <(paste -d $'\\001' $dashes < $(q "$right")) | tr '\\001' '\\n'" \
        "blocks of $k lines from each side in turn"
done
bash -c "$(q "$cli") --quiet $(pw_args "$left" "$right") -o - | cat > $(to pipe-check)"
cmp "$out/pipe-check" "$out/include1-plaitwork" >/dev/null || fail "the pipe case writes other bytes than include 1"
say "  pipe: the same bytes as include 1"
rm -f "$out/pipe-check"

# --- times ---------------------------------------------------------------
json=$bench_dir/times
rm -rf "$json"
mkdir -p "$json"
# Each timed run writes a new file: the previous output is removed before
# it, untimed, so that no command pays for truncating a large file whose
# pages the file system may still be writing back.  The replace cases keep
# it (touch makes one for the first run): replacing it is what they time.
#
# The commands of a case are timed in rounds, not one after the other: a
# round times each command once, in turn, and the summary takes the median
# of the rounds.  On a shared virtual machine the speed drifts by a third
# over a minute, and a command timed first pays for the writing back of
# what the case before it wrote; timed in turn, every command meets the
# same drift.  hyperfine times each run; round 0 only warms up.
for case in "${cases[@]}"; do
    say "bench: case $case, $runs rounds of: ${names[$case]}"
    for name in ${names[$case]}; do
        printf '%s %s\n' "$case" "$name" >>"$json/order.txt"
    done
    for round in $(seq 0 "$runs"); do
        for name in ${names[$case]}; do
            prepare="rm -f $(to "$case-$name")"
            [ -z "${over_previous[$case]:-}" ] || prepare="touch $(to "$case-$name")"
            hyperfine --style none --runs 1 --prepare "$prepare" -n "$name" \
                --export-json "$json/$case-$name-$round.json" "${command["$case $name"]}" >/dev/null ||
                fail "hyperfine failed on: ${command["$case $name"]}"
        done
    done
done
# A preview reads only the start of each input, so its time does not grow
# with the files' size.
"$preview" "$left" "$right" >"$bench_dir/preview.log" ||
    fail "plaitwork-preview-bench failed: $(cat "$bench_dir/preview.log")"
say ""
say "bench: preview"
hyperfine --style basic --warmup 3 --runs "$((runs * 5))" -N --export-json "$json/preview.json" \
    -n plaitwork-preview "$(q "$preview") $(q "$left") $(q "$right")"

# --- instruction counts --------------------------------------------------
# User-mode instructions of plaitwork-cli alone, which hold when the
# machine's speed drifts or other work shares it: from the processor's
# counter (perf stat -e instructions:u) where it has one, otherwise from
# valgrind's callgrind (a virtual machine often has no counter).  For
# include 1, also with each line-end scanner forced (PLAITWORK_SCANNER).
instructions() {   # instructions ARGS...: plaitwork-cli ARGS -o /dev/null
    if perf stat -x, -e instructions:u true 2>&1 | grep -q '^[0-9]'; then
        perf stat -x, -e instructions:u "$@" -o /dev/null 2>&1 >/dev/null | sed -n 's/^\([0-9]*\),.*instructions.*/\1/p'
    else
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" -o /dev/null 2>&1 |
            sed -n 's/.*Collected : *//p'
    fi
}
if perf stat -x, -e instructions:u true 2>&1 | grep -q '^[0-9]'; then
    counter="perf stat -e instructions:u"
else
    install_missing valgrind
    counter="valgrind --tool=callgrind (no hardware counter here)"
fi
counts=$json/instructions.txt
: >"$counts"
count_case() {   # count_case NAME ARGS...
    local name=$1 program
    shift
    for program in plaitwork baseline; do
        [ "$program" = plaitwork ] || [ -n "$baseline" ] || continue
        if [ "$program" = plaitwork ]; then
            printf '%s %s %s\n' "$name" "$program" "$(instructions "$cli" --quiet "$@")" >>"$counts"
        else
            printf '%s %s %s\n' "$name" "$program" "$(instructions "$baseline" --quiet "$@")" >>"$counts"
        fi
    done
}
say ""
say "bench: counting instructions with $counter"
count_case include1 --left-file "$left" --right-file "$right"
count_case include10 --left-file "$left" --right-file "$right" --left-include 10 --right-include 10
count_case include1000 --left-file "$left" --right-file "$right" --left-include 1000 --right-include 1000
count_case bytelines --left-file "$short_left" --right-file "$short_right"
count_case wrap --left-file "$left" --right-header '<' --right-header-newline --right-footer '>' --right-footer-newline
# The texts' cases: plaitwork-cli alone, as an older build has no such
# options.
printf 'csv plaitwork %s\n' "$(instructions "$cli" --quiet --left-file "$left" --right-file "$right" \
    --left-quote csv --right-quote csv --separator , --left-strip-newlines)" >>"$counts"
printf 'sql plaitwork %s\n' "$(instructions "$cli" --quiet --left-file "$left" --left-strip-newlines \
    --left-quote sql --right-header '(' --right-footer ')' --between-rounds $',\n' \
    --output-header 'INSERT INTO t VALUES' --output-header-newline --output-footer ';' \
    --output-footer-newline)" >>"$counts"
for scanner in portable sse2 avx2; do
    printf 'include1 scanner-%s %s\n' "$scanner" \
        "$(PLAITWORK_SCANNER=$scanner instructions "$cli" --quiet --left-file "$left" --right-file "$right")" >>"$counts"
done

# --- peak memory ---------------------------------------------------------
peak_kib() {
    local log=$bench_dir/time.log
    bash -c "/usr/bin/time -v $1" 2>"$log" >/dev/null
    sed -n 's/.*Maximum resident set size (kbytes): *//p' "$log"
}
rss=$json/rss.txt
: >"$rss"
for case in "${cases[@]}"; do
    printf '%s %s\n' "$case" "$(peak_kib "${command["$case plaitwork"]}")" >>"$rss"
done
rm -rf "$out"   # the inputs stay for the next run

# --- summary -------------------------------------------------------------
awk_path=$(readlink -f "$(command -v awk)")
say ""
say "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)," \
    "$(awk '/^MemTotal/ {printf "%.1f GiB RAM", $2 / 1048576}' /proc/meminfo)," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg)"
say "inputs: $(stat -c %s "$left") + $(stat -c %s "$right") bytes ($lines lines each);" \
    "1-byte lines: $(stat -c %s "$short_left") + $(stat -c %s "$short_right") bytes; awk is $awk_path"
python3 - "$json" "${cases[@]}" <<'EOF'
import json, os, sys

folder, cases = sys.argv[1], sys.argv[2:]
titles = {
    "include1": "include 1", "include10": "include 10", "include1000": "include 1000",
    "pipe": "pipe (| cat)", "bytelines": "1-byte lines", "wrap": "wrap",
    "replace": "replace", "replacesmall": "replace small", "crlf": "CR LF",
    "csv": "CSV", "sql": "SQL",
}
# Ratios use the median run: on a shared machine a few runs slowed down by
# other work move the mean more than the median.  CPU time is hyperfine's
# mean user + system time of the whole command (for the pipe case, both
# sides of the pipe).  Each run is a file of its own (CASE-NAME-ROUND.json);
# round 0 was the warm-up.
import glob, statistics
runs = {}
for path in glob.glob(os.path.join(folder, "*-*-*.json")):
    case, name, round_ = os.path.basename(path)[:-5].rsplit("-", 2)
    if case in cases and round_ != "0":
        runs.setdefault((case, name), []).append(json.load(open(path))["results"][0])
# In the order the commands were given (order.txt: "CASE NAME" lines).
results = {}
for line in open(os.path.join(folder, "order.txt")):
    case, name = line.split()
    rs = runs[case, name]
    times = [r["times"][0] for r in rs]
    results[case, name] = {
        "median": statistics.median(times),
        "mean": statistics.mean(times),
        "stddev": statistics.stdev(times) if len(times) > 1 else 0.0,
        "user": statistics.mean(r["user"] for r in rs),
        "system": statistics.mean(r["system"] for r in rs),
    }
rss = dict(line.split() for line in open(os.path.join(folder, "rss.txt")))
preview = json.load(open(os.path.join(folder, "preview.json")))["results"][0]

print()
print(f"  {'case':14s} {'command':10s} {'median':>8s}  {'mean ± stddev':>17s}  {'CPU':>7s}  "
      f"{'÷ floor':>7s}  {'÷ cat':>6s}")
for case in cases:
    floor, cat = results[case, "floor"]["median"], results[case, "cat"]["median"]
    for (c, name), r in results.items():
        if c != case:
            continue
        cpu = r["user"] + r["system"]
        print(f"  {titles[case]:14s} {name:10s} {r['median']:7.3f}s  {r['mean']:7.3f} ± {r['stddev']:.3f}s  "
              f"{cpu:6.3f}s  {r['median'] / floor:7.2f}  {r['median'] / cat:6.2f}")

def ratio(case, name, reference):
    return results[case, name]["median"] / results[case, reference]["median"]

print()
rows = [
    ("include 1 ÷ floor", ratio("include1", "plaitwork", "floor"), 1.5),
    ("include 1000 ÷ floor", ratio("include1000", "plaitwork", "floor"), 1.1),
    ("pipe ÷ cat | cat", ratio("pipe", "plaitwork", "cat"), 0.8),
    ("1-byte lines ÷ floor", ratio("bytelines", "plaitwork", "floor"), 5.0),
    ("wrap ÷ awk", ratio("wrap", "plaitwork", "awk"), 0.5),
    ("include 1 ÷ paste", ratio("include1", "plaitwork", "paste"), 0.4),
    ("CR LF ÷ paste | sed", ratio("crlf", "plaitwork", "sed"), 0.333),
    ("CR LF ÷ verbatim merge", ratio("crlf", "plaitwork", "verbatim"), 2.0),
    ("CSV ÷ awk", ratio("csv", "plaitwork", "awk"), 0.333),
    ("CSV ÷ verbatim merge", ratio("csv", "plaitwork", "verbatim"), 2.0),
    ("SQL ÷ awk", ratio("sql", "plaitwork", "awk"), 0.333),
    ("SQL ÷ verbatim wrap", ratio("sql", "plaitwork", "verbatim"), 2.0),
    ("include 1 --progress ÷ without", ratio("include1", "progress", "plaitwork"), 1.02),
    ("peak RSS, largest (MiB)", max(int(v) for v in rss.values()) / 1024, 16),
    ("preview 200 lines (ms)", preview["median"] * 1000, 50),
]
for label, value, target in rows:
    op = "<" if "RSS" in label or "preview" in label else "<="
    ok = value < target if op == "<" else value <= target
    print(f"  {label:26s} {value:7.3f}  target {op} {target:<4}  {'PASS' if ok else 'MISS'}")

if any(name == "baseline" for _, name in results):
    print()
    print(f"  against the baseline build, same runs:  {'wall new/old':>12s}  {'CPU new/old':>11s}")
    worst = 0.0
    for case in cases:
        if (case, "baseline") not in results:
            continue  # a case with an option the older build lacks
        new, old = results[case, "plaitwork"], results[case, "baseline"]
        cpu = (new["user"] + new["system"]) / (old["user"] + old["system"])
        worst = max(worst, cpu)
        print(f"  {titles[case]:40s} {new['median'] / old['median']:12.2f}  {cpu:11.2f}")
    print(f"  {'CPU time, worst new/old':26s} {worst:7.3f}  target <= 1.15  {'PASS' if worst <= 1.15 else 'MISS'}")
    # What replacing an existing output costs the new build over the old
    # one, in wall time: with the flush, the wait for the disk.
    for case in ["replace", "replacesmall"]:
        if (case, "baseline") in results:
            new, old = results[case, "plaitwork"]["median"], results[case, "baseline"]["median"]
            print(f"  {titles[case] + ', new - old':26s} {1000 * (new - old):7.1f} ms  "
                  f"({1000 * new:.1f} against {1000 * old:.1f} ms, medians)")
else:
    print("  CPU time against an older build: set PLAITWORK_BENCH_BASELINE to judge it")
print()
print("  peak RSS (KiB): " + ", ".join(f"{titles[c]} {rss[c]}" for c in cases))
# On a busy machine the preview's time is mostly waiting for a CPU; the CPU
# time it used tells what it costs.
print(f"  preview CPU time (user + system, mean) {1000 * (preview['user'] + preview['system']):.1f} ms")

# Instruction counts: plaitwork-cli alone, user mode; the last rows are
# include 1 with each scanner forced.  A scanner the
# processor lacks falls back to the widest it has, so its row repeats that.
counts = {}
for line in open(os.path.join(folder, "instructions.txt")):
    case, name, value = (line.split() + ["", "", ""])[:3]
    if value.isdigit():
        counts[case, name] = int(value)
print()
print(f"  instructions (millions)  {'plaitwork':>10s}  {'baseline':>10s}  {'new/old':>7s}")
for case in ["include1", "include10", "include1000", "bytelines", "wrap", "csv", "sql"]:
    new, old = counts.get((case, "plaitwork")), counts.get((case, "baseline"))
    if new is None:
        continue
    cells = f"{new / 1e6:10.1f}  " + (f"{old / 1e6:10.1f}  {new / old:7.2f}" if old else f"{'-':>10s}  {'-':>7s}")
    print(f"  {titles[case]:24s} {cells}")
for scanner in ["portable", "sse2", "avx2"]:
    value = counts.get(("include1", "scanner-" + scanner))
    if value:
        print(f"  {'include 1, ' + scanner:24s} {value / 1e6:10.1f}")
EOF
