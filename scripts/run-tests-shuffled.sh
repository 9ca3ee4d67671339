#!/bin/sh
# Runs every test program of a build whole, its tests in a shuffled order,
# after ctest has run each test case in a process of its own: a test that
# passes only alone (state left behind by another, or missing) fails here.
# Usage: scripts/run-tests-shuffled.sh [BUILD_DIR] [ROUNDS]
# A cross build's programs run under the emulator ZP_EMULATOR names
# (ZP_EMULATOR="qemu-s390x -L build/sysroot-s390x").
set -u

if [ "${1:-}" = "--one" ]; then
    # One program, one round: its output only when it fails, with the seed
    # (--gtest_random_seed=N runs the same order again).
    program=$2
    log=$(mktemp)
    # shellcheck disable=SC2086 # the emulator's words
    if ${ZP_EMULATOR:-} "$program" --gtest_shuffle > "$log" 2>&1; then
        echo "shuffled: $(basename "$program") passed"
        rm -f "$log"
        exit 0
    fi
    echo "shuffled: $(basename "$program") FAILED"
    grep -E "Randomizing|FAILED|Failure|ERROR" "$log" | head -20
    rm -f "$log"
    exit 1
fi

build=${1:-build/dev}
rounds=${2:-1}
# Each layer's test programs are built in the build folder's copy of its
# tests folder; tests/<BUILD>/ programs land in tests/ too.
programs=$(find "$build/platform/tests" "$build/host/tests" "$build/tests" -maxdepth 1 \
    -type f -perm -u+x -name '*_test*' 2>/dev/null | sort)
if [ -z "$programs" ]; then
    echo "no test programs in $build/platform/tests, $build/host/tests or $build/tests" >&2
    exit 1
fi
round=1
while [ "$round" -le "$rounds" ]; do
    printf '%s\n' $programs
    round=$((round + 1))
done | xargs -P "${JOBS:-4}" -I{} sh "$0" --one {}
