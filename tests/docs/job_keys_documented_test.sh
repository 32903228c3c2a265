#!/bin/bash
# job_keys_documented_test.sh CLI MANPAGE JOBS_HTML
#
# Every key a job file can hold is described in the manual page's JOB
# FILES section and on the help book's job page.  The keys come from the
# program itself: plaitwork-cli --save-job is given every setting --help
# lists, each away from its default (a saved job leaves some keys out at
# their defaults), once with two files and once with the right side on a
# header and footer, and the keys of the two jobs it saves are the keys
# looked for.  A setting added to the program without its key in the
# documents fails here.
set -u

cli=$(realpath "$1")
manpage=$(realpath "$2")
jobs_html=$(realpath "$3")
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch left.txt right.txt

help=$("$cli" --help) || fail "--help failed"

# The options of the merge (before "Left side:") or of one side, as lines
# of OPTION;VALUE-NAME;the option's text; a flag has no
# value name.
options_of() {
    printf '%s\n' "$help" | awk -v part="$1" '
        /^Options:/ { section = "merge"; next }
        /^Left side:/ { section = "left"; next }
        /^Right side:/ { section = "right"; next }
        /^Jobs:/ { section = "jobs"; next }
        /^  -/ && section == part {
            # The option and its value name stand in the first 30 columns,
            # its text after them.
            n = split(substr($0, 1, 30), words, / +/)
            option = words[2]
            sub(/^-[a-z],/, "", option)
            print option ";" (n > 2 ? words[3] : "") ";" substr($0, 31)
        }'
}

# A value away from the default for each kind of value.
value_for() {
    case $1 in
        PATH) echo "$2.txt" ;;
        N) echo 7 ;;
        TEXT) echo "x" ;;
        # The quoting's values; "none" is the default.
        VALUE) echo sql ;;
        *\|*) echo "${1##*|}" ;;
        *) fail "no value for the value name $1" ;;
    esac
}

# arguments_for PART MODE: the arguments setting every option of the part
# (merge, left or right) that belongs to the mode (file: "With --X-file" or
# any merge option; headerfooter: "Without --X-file").
arguments_for() {
    local part=$1 mode=$2 option value rest
    while IFS=';' read -r option value rest; do
        case $option in
            --help | --version | --quiet | --progress | --output) continue ;;
        esac
        if [ "$part" != merge ]; then
            case "$mode:$rest" in
                file:*"Without --$part-file"*) continue ;;
                headerfooter:*"Without --$part-file"*) ;;
                headerfooter:*) continue ;;
            esac
        fi
        if [ -z "$value" ]; then
            printf '%s\n' "$option"
        else
            printf '%s\n' "$option" "$(value_for "$value" "$part")"
        fi
    done < <(options_of "$part")
}

mapfile -t merge_args < <(arguments_for merge file)
mapfile -t left_args < <(arguments_for left file)
mapfile -t right_file_args < <(arguments_for right file)
mapfile -t right_text_args < <(arguments_for right headerfooter)
[ "${#merge_args[@]}" -ge 10 ] || fail "too few merge options in --help: ${merge_args[*]}"

"$cli" -q -o out.txt "${merge_args[@]}" "${left_args[@]}" "${right_file_args[@]}" \
    --save-job two-files.plaitwork 2>err.txt || fail "saving a job of two files: $(cat err.txt)"
"$cli" -q -o out.txt "${left_args[@]}" "${right_text_args[@]}" \
    --save-job one-file.plaitwork 2>err.txt || fail "saving a job of one file: $(cat err.txt)"
keys=$(cat two-files.plaitwork one-file.plaitwork 2>/dev/null | sed -n 's/^\([a-z][a-z-]*\) = .*/\1/p' | sort -u)
[ "$(printf '%s\n' "$keys" | wc -l)" -ge 20 ] || fail "too few keys in the saved jobs: $keys"

# The JOB FILES section of the rendered page, up to the next heading.
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$manpage" 2>/dev/null | col -b \
    | sed -n '/^JOB FILES/,/^[A-Z]/p')
[ -n "$page" ] || fail "$manpage has no JOB FILES section"
html=$(cat "$jobs_html")

for key in $keys; do
    printf '%s\n' "$page" | grep -qE -- "(^|[^a-z-])$key([^a-z-]|$)" \
        || fail "the key $key is not in the JOB FILES section of the manual page"
    printf '%s\n' "$html" | grep -qF -- "<tt>$key" \
        || fail "the key $key is not in $jobs_html"
done

[ "$failures" -eq 0 ] || exit 1
echo "every key of a job is in the manual page and the job page:" $keys
