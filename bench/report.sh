#!/bin/sh
# xthost report over a document of COUNT picture boxes (default 1000, ten a
# spread, each its own picture file) against xthost inspect over the same
# files, both writing JSON: the report's cost over inspect's, in one run on
# this machine. The target is at most 1.5 times.
#
#   sh bench/report.sh [BUILD_DIR]   (default build/relwithdebinfo, else build/dev)
#
# hyperfine -N, one warm-up and RUNS runs a command (default 5); hyperfine
# runs one command's runs together, so the pair runs ROUNDS times (default
# 3) in alternating order and the medians of all rounds' medians are taken.
# PICTURES keeps the pictures between runs (a temporary folder otherwise).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-}
if [ -z "$build" ]; then
    build=build/relwithdebinfo
    [ -x "$build/bin/xthost" ] || build=build/dev
fi
xthost="$build/bin/xthost"
[ -x "$xthost" ] || { echo "report.sh: $xthost is not built" >&2; exit 1; }
command -v hyperfine >/dev/null || sh "$here/scripts/install-deps.sh" --compare >&2
COUNT=${COUNT:-1000}
RUNS=${RUNS:-5}
ROUNDS=${ROUNDS:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pictures=${PICTURES:-$work/pictures}
sh "$here/bench/make-pictures.sh" "$pictures" tiff "$COUNT" >&2

# The document: COUNT boxes, ten a spread, in a layout file beside nothing
# else (the pictures by absolute path).
layout="$work/document.json"
awk -v count="$COUNT" -v dir="$pictures" 'BEGIN {
    printf "{\"layout\": 1, \"spreads\": [";
    for (n = 1; n <= count; ++n) {
        if ((n - 1) % 10 == 0) printf "%s{\"boxes\": [", (n > 1 ? "]}," : "");
        else printf ",";
        printf "{\"type\": \"picture\", \"frame\": [%d, 36, %d, 136], \"picture\": {\"file\": \"%s/tiff-%d.tif\"}}",
            36 + ((n - 1) % 10) * 70, 96 + ((n - 1) % 10) * 70, dir, n;
    }
    printf "]}]}\n";
}' >"$layout"
ls "$pictures"/tiff-*.tif | sort -V | head -n "$COUNT" >"$work/files"

report="$xthost report --json $layout"
inspect="$xthost inspect --json $(tr '\n' ' ' <"$work/files")"
# Both must see every picture: the report's objects (less its summary) and
# inspect's lines.
shown=$($report 2>/dev/null | grep -c '"box":' || true)
listed=$($inspect 2>/dev/null | grep -c '"sourceFile":' || true)
[ "$shown" -eq "$COUNT" ] && [ "$listed" -eq "$COUNT" ] ||
    { echo "report.sh: report showed $shown, inspect $listed of $COUNT" >&2; exit 1; }

: >"$work/medians"
round=1
while [ "$round" -le "$ROUNDS" ]; do
    if [ $((round % 2)) -eq 1 ]; then set -- "$report" "$inspect"; else set -- "$inspect" "$report"; fi
    hyperfine -N --warmup 1 --runs "$RUNS" --ignore-failure --style none \
        --export-csv "$work/round.csv" -n "$(echo "$1" | cut -d' ' -f2)" "$1" \
        -n "$(echo "$2" | cut -d' ' -f2)" "$2" >/dev/null 2>&1
    # command,mean,stddev,median,user,system,min,max
    awk -F, 'NR > 1 { print $1, $4 }' "$work/round.csv" >>"$work/medians"
    round=$((round + 1))
done

awk -v count="$COUNT" -v rounds="$ROUNDS" -v runs="$RUNS" '
    { times[$1] = times[$1] " " $2 }
    function median(list,    n, v, i, j, t) {
        n = split(list, v, " ");
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2;
    }
    END {
        r = median(times["report"]); i = median(times["inspect"]);
        printf "%d picture boxes (ten a spread, small LZW TIFFs); hyperfine -N, %d runs a command, %d rounds in alternating order\n", count, runs, rounds;
        printf "| command | median (s) |\n|---|---|\n";
        printf "| xthost report --json DOCUMENT | %.3f |\n", r;
        printf "| xthost inspect --json FILES | %.3f |\n", i;
        printf "\nreport / inspect: %.2f (target: at most 1.5)\n", r / i;
        exit (r / i <= 1.5 ? 0 : 1);
    }' "$work/medians"
