#!/bin/sh
# Compares `xthost inspect --json` with the tools people use for the same
# facts, in one run on this machine, and prints one Markdown table with the
# machine, its load and every command (docs/performance.md holds one):
#
# - on COUNT files of each kind, each made by real encoders
#   (bench/make-pictures.sh): small LZW TIFFs, small JPEGs, small Photoshop
#   files, EPS files, and BIG 4000 x 3000 JPEGs and JPEG-compressed TIFFs,
#   against `exiv2 -pa`, `identify -ping`, `exiftool -fast2 -j` and, on the
#   large pictures, `vipsthumbnail -s 512`;
# - one file, a whole process each: inspect against `identify -ping`;
# - peak memory at 1000 and at 10,000 files (GNU time);
# - `--jobs N` against N plain processes given the same shares, N = 2, 4, 8;
# - the TIFF reader (plugin_tiff_bench) and the picture window's walk
#   (plugin_window_bench), Google Benchmark medians.
#
#   sh bench/compare.sh [BUILD_DIR]     (make compare: the relwithdebinfo build)
#
# Every timing comes from hyperfine: warm-up runs, then RUNS runs of each
# command interleaved with the others' (hyperfine runs one command's runs
# together, so each comparison is run ROUNDS times in alternating order and
# the medians of all rounds are taken). Environment: COUNT (1000), BIG (100),
# RUNS (5), ROUNDS (3), PICTURES (a folder to keep the pictures in between
# runs; made in a temporary folder otherwise).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/relwithdebinfo}
xthost="$build/bin/xthost"
for program in "$xthost" "$build/bench/plugin_tiff_bench" "$build/bench/plugin_window_bench"; do
    [ -x "$program" ] || { echo "compare: $program is not built (make relwithdebinfo)" >&2; exit 1; }
done
sh "$here/scripts/install-deps.sh" --compare >&2
xthost=$(cd "$(dirname "$xthost")" && pwd)/xthost

COUNT=${COUNT:-1000}
BIG=${BIG:-100}
RUNS=${RUNS:-5}
ROUNDS=${ROUNDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pictures=${PICTURES:-$work/pictures}
home="$work/home"
mkdir -p "$home"
# The benchmark programs run the host, which keeps folders' ids in the state
# home: they, and every peer, get this run's home, not the user's.
export HOME="$home"
unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_DATA_HOME
inspect="$xthost inspect --json --config-home $home/config --state-home $home/state"
results="$work/results"
: >"$results"

# The files of a kind, in a stable order.
files() { find "$pictures/$1" -type f | sort -V | head -n "$2"; }

# compare LABEL NAME=COMMAND...: the commands timed against each other; one
# line "LABEL NAME MEDIAN MIN MAX" a command (seconds) goes to the results.
compare() {
    label=$1
    shift
    all="$*"
    round=1
    while [ "$round" -le "$ROUNDS" ]; do
        # Alternate the order from round to round.
        order=$all
        [ $((round % 2)) -eq 0 ] && order=$(printf '%s\n' $all | tac | tr '\n' ' ')
        set --
        for entry in $order; do
            name=${entry%%=*}
            command=$(cat "$work/command.$name")
            set -- "$@" --command-name "$name" "$command"
        done
        hyperfine -N --warmup 1 --runs "$RUNS" --ignore-failure --style none \
            --export-json "$work/round.json" "$@" >/dev/null 2>&1
        # One "name time" line a run, for the medians over all rounds.
        tr -d ' \n' <"$work/round.json" | sed 's/},{"command"/}\n{"command"/g' |
            sed -n 's/.*"command":"\([^"]*\)".*"times":\[\([^]]*\)\].*/\1 \2/p' |
            awk -v label="$label" '{ n = split($2, t, ","); for (i = 1; i <= n; ++i) print label, $1, t[i] }' \
            >>"$work/runs"
        round=$((round + 1))
    done
}

# define NAME COMMAND: a command for compare, by name.
define() { printf '%s' "$2" >"$work/command.$1"; }

echo "compare: the pictures" >&2
for kind in tiff jpeg psd eps; do
    sh "$here/bench/make-pictures.sh" "$pictures/$kind" "$kind" "$COUNT"
done
for kind in big-jpeg big-tiff; do
    sh "$here/bench/make-pictures.sh" "$pictures/$kind" "$kind" "$BIG"
done

: >"$work/runs"
for kind in tiff jpeg psd eps big-jpeg big-tiff; do
    count=$COUNT
    case "$kind" in big-*) count=$BIG ;; esac
    list=$(files "$kind" "$count" | tr '\n' ' ')
    echo "compare: $count files, $kind" >&2
    define xthost "$inspect $list"
    define exiv2 "exiv2 -pa $list"
    define identify "identify -ping $list"
    define exiftool "exiftool -fast2 -j $list"
    define vipsthumbnail "vipsthumbnail -s 512 -o $work/thumbnail-%s.jpg $list"
    case "$kind" in
    eps) compare "$kind" xthost=1 exiv2=1 exiftool=1 ;;  # ImageMagick refuses PostScript by policy
    big-*) compare "$kind" xthost=1 exiv2=1 identify=1 exiftool=1 vipsthumbnail=1 ;;
    *) compare "$kind" xthost=1 exiv2=1 identify=1 exiftool=1 ;;
    esac
done

echo "compare: one file a process" >&2
one=$(files tiff 1)
define xthost "$inspect $one"
define identify "identify -ping $one"
define exiv2 "exiv2 -pa $one"
RUNS=$((RUNS * 10)) compare one xthost=1 identify=1 exiv2=1

echo "compare: --jobs against plain workers" >&2
files tiff "$COUNT" >"$work/list"
for n in 2 4 8; do
    split -n "l/$n" -d "$work/list" "$work/share$n."
    : >"$work/workers$n.sh"
    for share in "$work/share$n".*; do
        echo "$inspect $(tr '\n' ' ' <"$share") >/dev/null &" >>"$work/workers$n.sh"
    done
    echo wait >>"$work/workers$n.sh"
    define "jobs$n" "$inspect --jobs $n $(tr '\n' ' ' <"$work/list")"
    define "workers$n" "sh $work/workers$n.sh"
    compare "jobs$n" "jobs$n=1" "workers$n=1"
done

echo "compare: peak memory" >&2
mkdir -p "$work/many"
i=0
while [ "$i" -lt 10 ]; do
    for f in $(files tiff "$COUNT"); do ln -s "$f" "$work/many/$i-$(basename "$f")"; done
    i=$((i + 1))
done
for count in 1000 10000; do
    list=$(find "$work/many" -name '*.tif' | sort | head -n "$count")
    # shellcheck disable=SC2086  # the names have no blanks
    /usr/bin/time -f '%M' -o "$work/peak" $inspect $list >/dev/null 2>&1 || true
    echo "memory $count $(tail -n 1 "$work/peak")" >>"$results"
done

echo "compare: the TIFF reader and the picture window" >&2
"$build/bench/plugin_tiff_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '/_median"/ { gsub(/"/, "", $1); print "tiff", $1, $3, $5 }' >>"$results"
"$build/bench/plugin_window_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '/_median"/ { gsub(/"/, "", $1); print "window", $1, $3, $5 }' >>"$results"

# The median, least and most of every command's runs over all rounds.
sort -k1,1 -k2,2 -k3,3g "$work/runs" | awk '
    { key = $1 " " $2; t[key, ++n[key]] = $3; keys[key] = 1 }
    END { for (k in keys) { c = n[k]; m = c % 2 ? t[k, (c + 1) / 2] : (t[k, c / 2] + t[k, c / 2 + 1]) / 2
                            print "time", k, m, t[k, 1], t[k, c], c } }' >>"$results"

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
memory=$(awk '/^MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $(uname -sr), $cpu, $(nproc) CPUs, $memory;"
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg). Release build ($build)."
echo "$COUNT files of each small kind and EPS, $BIG large ones; hyperfine -N, 1 warm-up and"
echo "$RUNS runs a command, $ROUNDS rounds in alternating order; medians over all runs."
echo
awk -v count="$COUNT" -v big="$BIG" -f "$here/bench/compare_table.awk" "$results"
echo
echo "Commands (FILES: the files of the row's kind):"
echo
echo "- xthost: \`xthost inspect --json --config-home DIR --state-home DIR FILES\`"
echo "- exiv2: \`exiv2 -pa FILES\`; identify: \`identify -ping FILES\`; exiftool: \`exiftool -fast2 -j FILES\`"
echo "- vipsthumbnail: \`vipsthumbnail -s 512 -o DIR/thumbnail-%s.jpg FILES\`"
echo "- workersN: N \`xthost inspect\` processes at once, each given one of N equal shares of the files"
