#!/bin/sh
# The sample sessions: runs examples/demo.session over the sample layout in
# the stand-in host with xthost's default plug-in build, then
# examples/classic.session with the generation-7 build, printing each window
# they show and writing snapshots (PNG and text) of the picture window.
# Argument: the build folder (build/relwithdebinfo).
set -eu
build="${1:-build/relwithdebinfo}"
here=$(cd "$(dirname "$0")" && pwd)
config="$build/demo-config"
snapshots="$build/demo-snapshots"
rm -rf "$config" "$snapshots"
mkdir -p "$config" "$snapshots"
"$build/bin/xthost" run "$here/sample-layout.json" \
    --script "$here/demo.session" --snapshot "$snapshots" --config-home "$config"
# The generation-7 build's classic window, opened by double-click.
"$build/bin/xthost" run "$here/sample-layout.json" \
    --plugin "$build/bundles/ZorvanePro35.bundle/ZorvanePro35" \
    --script "$here/classic.session" --snapshot "$snapshots" --config-home "$config"
echo
echo "snapshots of the picture window: $snapshots/"
