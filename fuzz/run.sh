#!/bin/sh
# Runs one libFuzzer target of build/fuzz until its coverage (edges and
# features) has stopped growing for PLATEAU seconds (default 600) and it has made at least MIN
# executions (default 1000000), or for at most LIMIT seconds (default
# 3600); an input running longer than TIMEOUT seconds (default 10) counts
# as a hang; the figures are looked at every POLL seconds (default 20).
# New inputs go to WORK/SUBJECT (default /tmp/zpfuzz-work); the
# seeds are fuzz/corpus/SUBJECT. At the end one line of figures is added to
# WORK/results.txt: executions, exec/s, coverage (edges and features) and
# the corpus size. FORK=N runs N fuzzing processes (libFuzzer's fork mode)
# for a target too slow to reach MIN on one core; they share the corpus.
# FLAGS adds libFuzzer options, e.g. FLAGS=-entropic=0 for a target whose
# inputs each reach so many features that the entropic schedule's
# bookkeeping costs more than running the input.
#
#   sh fuzz/run.sh SUBJECT [max_len]
set -eu
subject=$1
max_len=${2:-4096}
here=$(cd "$(dirname "$0")" && pwd)
bin=${BUILD:-$here/../build/fuzz}/fuzz/${subject}_fuzz
work=${WORK:-/tmp/zpfuzz-work}
plateau=${PLATEAU:-600}
min=${MIN:-1000000}
limit=${LIMIT:-3600}
timeout=${TIMEOUT:-10}
poll=${POLL:-20}
dict=$here/$subject.dict
[ -f "$dict" ] || dict=$here/markers.dict
mkdir -p "$work/$subject" "$work/artifacts"
log=$work/$subject.log

# The status lines that carry the run's figures. In fork mode only the
# parent's count ("#N: cov: ..."): the log also holds the log of a child
# that failed, whose lines count that child's inputs alone.
if [ -n "${FORK:-}" ]; then
    status='^#[0-9]+: cov: [0-9]+ ft: [0-9]+ corp'
else
    status='^#[0-9]+[[:space:]].* cov: [0-9]+ ft: [0-9]+ corp'
fi

# The fuzzer runs in a process group of its own (its pid is the group's id),
# so that its fork-mode children, which keep running when only the parent is
# told, are found by that id and nothing else on the machine is touched: the
# parent gets INT and some time to print its figures, then the whole group
# gets TERM.
stop() {
    kill -INT "$1" 2>/dev/null || true
    waited=0
    while kill -0 "$1" 2>/dev/null && [ "$waited" -lt 10 ]; do
        sleep 1
        waited=$((waited + 1))
    done
    kill -TERM "-$1" 2>/dev/null || true
}

setsid "$bin" ${FORK:+-fork="$FORK"} ${FLAGS:-} -dict="$dict" -max_len="$max_len" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$subject-" "$work/$subject" "$here/corpus/$subject" \
    >"$log" 2>&1 &
pid=$!
# A run stopped from outside stops its fuzzer processes too.
trap 'stop $pid; exit 130' INT TERM
start=$(date +%s)
last_cov=-1
last_ft=-1
last_change=$start
while kill -0 $pid 2>/dev/null; do
    sleep "$poll"
    now=$(date +%s)
    # The last status line that is whole: libFuzzer may be writing the
    # next one, and a number cut short must not count as a change.
    line=$(grep -a -E "$status" "$log" | tail -n 1 || true)
    cov=$(printf '%s\n' "$line" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    ft=$(printf '%s\n' "$line" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
    execs=$(printf '%s\n' "$line" | sed -n 's/^#\([0-9]*\).*/\1/p')
    [ -n "$cov" ] || continue
    # A plateau is neither edges nor features growing: features (edges
    # hit a new number of times) keep growing long after the edges stand.
    if [ "$cov" -gt "$last_cov" ] || [ "${ft:-0}" -gt "$last_ft" ]; then
        last_cov=$cov
        last_ft=${ft:-0}
        last_change=$now
    fi
    if { [ $((now - last_change)) -ge "$plateau" ] && [ "${execs:-0}" -ge "$min" ]; } ||
       [ $((now - start)) -ge "$limit" ]; then
        stop $pid
        break
    fi
done
wait $pid || true
elapsed=$(( $(date +%s) - start ))
line=$(grep -a -E "$status" "$log" | tail -n 1)
execs=$(printf '%s\n' "$line" | sed -n 's/^#\([0-9]*\).*/\1/p')
crash=$(grep -a -c -E '^==[0-9]+== ?ERROR|deadly signal|out-of-memory' "$log" || true)
echo "$subject execs=$execs seconds=$elapsed exec/s=$((execs / (elapsed > 0 ? elapsed : 1))) $(printf '%s\n' "$line" | grep -o 'cov: [0-9]* ft: [0-9]*') corpus=$(ls "$work/$subject" | wc -l) crashes=$crash" \
    >>"$work/results.txt"
