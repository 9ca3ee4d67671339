#!/bin/sh
# Compares, in one run on this machine: MyParseTIFF against libtiff and the
# floor of open, pread and close (plugin_tiff_bench); `xthost inspect --json`
# against exiv2, identify (ImageMagick) and exiftool on 1000 and 2000 small
# LZW TIFFs, time and peak memory; xthost's peak memory at 10,000 files and
# --jobs 8 against --jobs 1 there; and the picture window on spreads of
# 10 and 50,000 boxes (plugin_window_bench). Prints one Markdown table, with
# the machine it ran on, to standard output (docs/performance.md holds one).
#
#   sh bench/compare.sh [BUILD_DIR]     (make compare: the relwithdebinfo build)
#
# The comparison tools are installed when missing (scripts/install-deps.sh
# --compare); nothing else needs them. Each timing is the best of three
# runs: the machine may be shared, and the best run is the one least
# disturbed.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/relwithdebinfo}
xthost="$build/bin/xthost"
for program in "$xthost" "$build/bench/plugin_tiff_bench" "$build/bench/plugin_window_bench"; do
    [ -x "$program" ] || { echo "compare: $program is not built (make relwithdebinfo)" >&2; exit 1; }
done
sh "$here/scripts/install-deps.sh" --compare >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
picture="$here/tests/fixtures/window/photo-300dpi-lzw.tif"  # 2 KB, LZW, 300 dpi

# COUNT copies of the picture under their own names in a folder of their own.
make_files() {
    mkdir -p "$work/$1"
    i=1
    while [ "$i" -le "$1" ]; do
        cp "$picture" "$work/$1/picture-$i.tif"
        i=$((i + 1))
    done
}

# Runs a command line three times with its output thrown away; prints the
# best elapsed seconds and the peak resident memory in MB of that run.
measure() {
    best=""
    for run in 1 2 3; do
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || true
        line=$(tail -n 1 "$work/time")
        best=$(printf '%s\n%s\n' "$best" "$line" | awk 'NF == 2' | sort -n | head -n 1)
    done
    echo "$best" | awk '{ printf "%.3f %.1f\n", $1, $2 / 1024 }'
}

for count in 1000 2000 10000; do
    make_files $count
done
files() { find "$work/$1" -name '*.tif' | sort -V; }

echo "compare: xthost inspect and the other tools" >&2
results="$work/results"
: >"$results"
for count in 1000 2000; do
    # shellcheck disable=SC2046  # the file names have no spaces
    set -- $(files $count)
    echo "xthost $count $(measure "$xthost" inspect --json "$@")" >>"$results"
    echo "exiv2 $count $(measure exiv2 -q pr "$@")" >>"$results"
    echo "identify $count $(measure identify "$@")" >>"$results"
    echo "exiftool $count $(measure exiftool -j "$@")" >>"$results"
done
set -- $(files 10000)
echo "jobs1 10000 $(measure "$xthost" inspect --json --jobs 1 "$@")" >>"$results"
echo "jobs8 10000 $(measure "$xthost" inspect --json --jobs 8 "$@")" >>"$results"

echo "compare: the TIFF reader and the picture window" >&2
"$build/bench/plugin_tiff_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '/_median"/ { gsub(/"/, "", $1); print "tiff", $1, $3, $5 }' >>"$results"
"$build/bench/plugin_window_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '/_median"/ { gsub(/"/, "", $1); print "window", $1, $3, $5 }' >>"$results"

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
memory=$(awk '/^MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -sr), $cpu, $(nproc) CPUs, $memory;"
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg). Release build ($build)."
echo
awk -f "$here/bench/compare_table.awk" "$results"
