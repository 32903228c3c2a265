#!/bin/bash
# cli_docs_test.sh CLI MANPAGE COMPLETION
#
# Keeps the manual page and the bash completion of plaitwork-cli in step
# with its --help: every option --help lists is documented in the manual
# page and offered by the completion.  Also checks that the completion
# offers file names after the options that take a path, the values after
# those that take one of a few, and nothing after those that take a count
# or a text, and that the page renders without warnings.
set -u

cli=$1
manpage=$2
completion=$3
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

help=$("$cli" --help) || fail "--help failed"
options=$(printf '%s\n' "$help" | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
[ "$(printf '%s\n' "$options" | wc -l)" -ge 20 ] || fail "too few options found in --help: $options"

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manpage" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man -l $manpage warns: $warnings"
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$manpage" 2>/dev/null | col -b)

# shellcheck source=/dev/null
. "$completion"
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _plaitwork_cli
    printf '%s\n' "${COMPREPLY[@]}"
}
offered=$(complete_words plaitwork-cli -)

for option in $options; do
    printf '%s\n' "$page" | grep -qE -- "(^|[ ,])$option([ ,=]|$)" \
        || fail "$option is not in the manual page"
    printf '%s\n' "$offered" | grep -qxF -- "$option" \
        || fail "$option is not offered by the completion"
done
for option in $(printf '%s\n' "$offered"); do
    printf '%s\n' "$options" | grep -qxF -- "$option" \
        || fail "the completion offers $option, which --help does not list"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch names.txt notes.txt phones.txt
# expect_completion EXPECTED WORD...: the words on the command line, the
# last one being completed; EXPECTED lists the offers sorted, one blank
# after each.
expect_completion() {
    expected=$1
    shift
    got=$(complete_words "$@" | sort | tr '\n' ' ')
    [ "$got" = "$expected" ] || fail "completing '$*': got '$got', expected '$expected'"
}
expect_completion "names.txt notes.txt " plaitwork-cli --left-file n
expect_completion "phones.txt " plaitwork-cli -q --right-file ph
expect_completion "names.txt notes.txt phones.txt " plaitwork-cli -o ""
expect_completion "names.txt " plaitwork-cli --output = na
expect_completion "names.txt notes.txt phones.txt " plaitwork-cli --left-file =
expect_completion " " plaitwork-cli --left-include n
expect_completion " " plaitwork-cli --right-header n
expect_completion "--left-file " plaitwork-cli --left-fi
# The values of a choice.  After a text or the first number nothing, not
# even the options: the next argument is the value, whatever it begins with.
expect_completion "crlf lf " plaitwork-cli --line-ends ""
expect_completion "csv html json none sql " plaitwork-cli --left-quote ""
expect_completion "sql " plaitwork-cli --right-quote s
expect_completion "json " plaitwork-cli --left-quote = j
for option in --pad-with --separator --between-rounds --output-header --output-footer \
    --number-from; do
    expect_completion " " plaitwork-cli "$option" -
done
# After --job: job files and folders, not other files.
mkdir -p jobs/old
touch jobs/weekly.plaitwork jobs/data.txt
expect_completion "jobs/old jobs/weekly.plaitwork " plaitwork-cli --job jobs/
expect_completion "jobs/data.txt jobs/old jobs/weekly.plaitwork " plaitwork-cli --save-job jobs/

[ "$failures" -eq 0 ] || exit 1
echo "plaitwork-cli --help, manual page and completion agree"
