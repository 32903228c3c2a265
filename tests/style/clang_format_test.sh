#!/bin/sh
# clang_format_test.sh ROOT: fails when a C++ file of the repository differs
# from what Debian's clang-format 14 makes of it under ROOT/.clang-format,
# and names each such file.  Another major version formats some constructs
# otherwise, so it is refused rather than trusted.  Put a file right with
# `clang-format -i FILE`.
set -u
root=$1
cd "$root" || exit 1

if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang_format_test.sh: clang-format is not installed (Debian: clang-format;" \
        "scripts/install-deps.sh test installs it)" >&2
    exit 1
fi
case $(clang-format --version) in
    *"version 14."*) ;;
    *)
        echo "clang_format_test.sh: needs clang-format 14, found: $(clang-format --version)" >&2
        exit 1 ;;
esac

# Every C++ file git knows of, and any new one not yet added; none is
# skipped.  Outside a git work tree, every such file under the folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    files=$(find app bench cli dialog job merge replace tests -name '*.cpp' -o -name '*.h')
fi

differ=""
for file in $files; do
    [ -f "$file" ] || continue
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        differ="$differ $file"
    fi
done

if [ -n "$differ" ]; then
    echo "These files differ from .clang-format (run clang-format -i on them):" >&2
    for file in $differ; do
        echo "  $file" >&2
    done
    exit 1
fi
echo "clang_format_test.sh: every C++ file follows .clang-format"
