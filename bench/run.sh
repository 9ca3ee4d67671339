#!/bin/sh
# Runs every benchmark program of a build: sh bench/run.sh BUILD_DIR.
# For the TIFF reader it also counts, with strace, the system calls of one
# parse of each file by each reader (a first parse in a fresh process).
set -eu
build=${1:-build/relwithdebinfo}
status=0
# The benchmarks run the host, which keeps folders' ids in the state home:
# they get a home of their own for the run, not the user's.
HOME=$(mktemp -d)
trap 'rm -rf "$HOME"' EXIT
export HOME
unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_DATA_HOME
for bench in "$build"/bench/*_bench; do
    [ -x "$bench" ] || continue
    echo "+ $bench"
    "$bench" || status=1
done

tiff="$build/bench/plugin_tiff_bench"
if [ -x "$tiff" ] && command -v strace >/dev/null 2>&1; then
    trace=$(mktemp)
    echo "+ strace -f $tiff --trace-once"
    strace -f -o "$trace" "$tiff" --trace-once 2>/dev/null || status=1
    # Count the calls between the marker lines the program writes to stderr.
    awk '/write\(2, "== / {
             if (name != "" && name != "end") printf "%-20s %d system calls\n", name, n
             name = $0; sub(/.*"== /, "", name); sub(/\\n".*/, "", name); n = 0; next
         }
         { n++ }' "$trace"
    rm -f "$trace"
elif [ -x "$tiff" ]; then
    echo "strace not installed: system calls not counted"
fi
exit $status
