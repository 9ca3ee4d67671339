#!/bin/sh
# Checks that every C and C++ source of the project is laid out as
# .clang-format says; with --fix, lays them out so. The layout is
# clang-format 14's (Debian bookworm), the version the build machines have:
# another version may place a few lines differently.
#
#   sh scripts/check-format.sh         exit 1 and list the files that differ
#   sh scripts/check-format.sh --fix   rewrite them in place
set -eu
cd "$(dirname "$0")/.."

format=clang-format-14
command -v "$format" >/dev/null 2>&1 || format=clang-format
if ! command -v "$format" >/dev/null 2>&1; then
    echo "check-format: clang-format is not installed (sh scripts/install-deps.sh)" >&2
    exit 1
fi

# Fuzz corpora are inputs, not sources, whatever their names end in.
sources=$(git ls-files '*.c' '*.cpp' '*.h' | grep -v '^fuzz/corpus/')

if [ "${1:-}" = "--fix" ]; then
    printf '%s\n' "$sources" | xargs "$format" -i --style=file
    exit 0
fi

differ=""
for f in $sources; do
    "$format" --style=file "$f" | cmp -s - "$f" || differ="$differ $f"
done
if [ -n "$differ" ]; then
    echo "check-format: these files are not laid out as .clang-format says" \
        "(sh scripts/check-format.sh --fix):" >&2
    printf '  %s\n' $differ >&2
    exit 1
fi
