#!/bin/sh
# The sample session: loads the generation-9 plug-in into the stand-in host
# and prints its life cycle. Argument: the build folder (build/release).
set -eu
build="${1:-build/release}"
config="$build/demo-config"
mkdir -p "$config"
echo "== xthost load, no other XTensions"
"$build/bin/xthost" load --plugin "$build/bundles/ZorvanePro45.bundle/ZorvanePro45" \
    --config-home "$config"
echo
echo "== xthost load, with the preview and drop-shadow XTensions"
"$build/bin/xthost" load --plugin "$build/bundles/ZorvanePro45.bundle/ZorvanePro45" \
    --config-home "$config" --xtension QPRF=present --xtension QFAU=present
