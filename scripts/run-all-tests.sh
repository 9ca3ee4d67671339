#!/bin/sh
# make test: ctest runs each test case in a process of its own, then every
# test program runs whole with its tests shuffled. Ends on one line with the
# totals of both, and fails when either failed.
# Usage: scripts/run-all-tests.sh [BUILD_DIR]
set -u
build=${1:-build/dev}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

ctest --test-dir "$build" --output-on-failure --no-tests=error -j "${JOBS:-8}" --timeout 300 \
    > "$logs/ctest" 2>&1
ctest_status=$?
cat "$logs/ctest"
sh "$(dirname "$0")/run-tests-shuffled.sh" "$build" > "$logs/shuffled" 2>&1
shuffled_status=$?
cat "$logs/shuffled"

# ctest's own summary: "100% tests passed, 0 tests failed out of 1234".
cases=$(sed -n 's/.* tests failed out of \([0-9]*\).*/\1/p' "$logs/ctest" | tail -n 1)
failed_cases=$(sed -n 's/.*, \([0-9]*\) tests failed out of .*/\1/p' "$logs/ctest" | tail -n 1)
programs=$(grep -c '^shuffled: .* \(passed\|FAILED\)$' "$logs/shuffled")
failed_programs=$(grep -c '^shuffled: .* FAILED$' "$logs/shuffled")
echo "make test: ${cases:-0} test cases, ${failed_cases:-?} failed; ${programs} programs run" \
    "whole and shuffled, ${failed_programs} failed"
[ "$ctest_status" -eq 0 ] && [ "$shuffled_status" -eq 0 ]
