#!/bin/sh
# Unpacks the Debian package into a scratch root (no installation, no root
# needed) and runs the xthost in it from outside the build tree: its version,
# its default plug-in, inspect on a picture of the examples and report on the
# sample layout.
# Usage: scripts/check-deb.sh PACKAGE.deb
set -eu
package=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
examples=$(cd "$(dirname "$0")/../examples" && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
xthost="$root/usr/bin/xthost"
cd "$root"
"$xthost" --version
"$xthost" --version | grep -q "default plug-in: $root/usr/lib/" ||
    { echo "check-deb: the unpacked xthost does not take its own plug-in" >&2; exit 1; }
HOME="$root" "$xthost" inspect --json --summary "$examples/pictures/cover.tif"
# The sample layout has missing and low-resolution pictures on purpose: 1.
status=0
HOME="$root" "$xthost" report "$examples/sample-layout.json" || status=$?
[ "$status" -eq 1 ] || { echo "check-deb: report ended with $status" >&2; exit 1; }
[ -s "$root/usr/share/man/man1/xthost.1" ] || { echo "check-deb: no manual page" >&2; exit 1; }
echo "check-deb: $(basename "$package") runs from a scratch root"
