#!/bin/sh
# A trial of the folder-id record as a cache: three applications are picked
# in the picture window's Open-With pop-up, then the record of folder ids is
# deleted, corrupted or made read-only, and each time a new session opens the
# window again: every picked application must still be listed, and the
# preferences file saved at its close must still hold all three.
# Usage: scripts/trial-lost-state.sh [BUILD_DIR]   (default build/dev)
set -eu
build=${1:-build/dev}
here=$(cd "$(dirname "$0")/.." && pwd)
xthost="$build/bin/xthost"
root=$(mktemp -d "${TMPDIR:-/tmp}/trial-lost-state.XXXXXX")
trap 'chattr -i "$root/state/macsys/directory-ids" 2>/dev/null || true; chmod -R u+rwx "$root"; rm -rf "$root"' EXIT
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_STATE_HOME="$root/state"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"
record="$XDG_STATE_HOME/macsys/directory-ids"
prefs="$XDG_CONFIG_HOME/xthost/XTension Files"

apps="Viewer Alpha|Viewer Beta|Viewer Gamma"
open='select 1
menu style
choose "Tolme Zorvane Pro…"'
# Each application in a folder of its own, so each has its own folder id.
pick="$open"
n=0
IFS='|'
for app in $apps; do
    n=$((n + 1))
    mkdir -p "$root/apps/set-$n"
    printf '[Desktop Entry]\nType=Application\nName=%s\nExec=/bin/true %%f\n' "$app" \
        > "$root/apps/set-$n/viewer-$n.desktop"
    pick="$pick
chooser \"$root/apps/set-$n/viewer-$n.desktop\"
choose 31 \"Other Application…\""
done
unset IFS

# The Open-With rows the window shows, one a line.
session() {
    printf '%s\nsnapshot %s\nclose\n' "$2" "$1" > "$root/$1.session"
    "$xthost" run "$here/examples/sample-layout.json" --script "$root/$1.session" \
        --snapshot "$root/snapshots" > "$root/$1.out" 2>&1 || {
        echo "$1: xthost failed:"
        cat "$root/$1.out"
        exit 1
    }
}
listed() {
    count=0
    IFS='|'
    for app in $apps; do
        grep -q "$app" "$root/snapshots/$1.txt" && count=$((count + 1))
    done
    unset IFS
    echo "$count"
}
# postAppCount: the signed 16-bit value at byte 2256 of the 2296-byte record.
saved() { od -A n -t d2 -j 2256 -N 2 "$prefs"/* | tr -d ' '; }

session picked "$pick"
printf '%-11s %s\n' picked: "$(listed picked)"" of 3 listed; preferences hold $(saved); record $(wc -l < "$record") lines"

trial() {
    name=$1
    session "$name" "$open"
    printf '%-11s %s of 3 listed; preferences hold %s\n' "$name:" "$(listed "$name")" "$(saved)"
}

cp "$record" "$root/record.kept"
rm -f "$record"
trial deleted
cp "$root/record.kept" "$record"

head -c 37 "$root/record.kept" > "$record"
printf '\000\377garbage\n7 7 /nowhere\n' >> "$record"
head -c 2000 /dev/urandom >> "$record"
trial corrupted
cp "$root/record.kept" "$record"

rm -f "$record"
: > "$record"
chmod 0444 "$record"
chmod 0555 "$(dirname "$record")"
# As root the modes are no bar: the file is made immutable as well.
[ "$(id -u)" -ne 0 ] || chattr +i "$record" 2>/dev/null || true
trial read-only
