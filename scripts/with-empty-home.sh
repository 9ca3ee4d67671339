#!/bin/sh
# Runs a command with HOME pointed at a new empty folder and the XDG homes
# unset, then fails when anything was written into that folder: a test that
# writes into the home it was started with (instead of its own) is caught.
# Usage: scripts/with-empty-home.sh COMMAND [ARGUMENT...]
set -u

home=$(mktemp -d "${TMPDIR:-/tmp}/empty-home.XXXXXX") || exit 2
env -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME \
    HOME="$home" "$@"
status=$?
written=$(find "$home" -mindepth 1 | head -20)
if [ -n "$written" ]; then
    echo "written into the home the tests were started with ($home):" >&2
    printf '%s\n' "$written" >&2
    chmod -R u+rwx "$home" 2>/dev/null
    rm -rf "$home"
    exit 1
fi
rmdir "$home"
exit $status
