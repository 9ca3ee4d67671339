#!/bin/sh
# Installs the Debian packages that building and testing need, when missing.
# Runs apt-get as root directly, else through sudo, and says what it runs.
#
#   sh scripts/install-deps.sh            what make build and make test need
#   sh scripts/install-deps.sh --compare  and the tools bench/compare.sh
#                                         measures against (exiv2, ImageMagick,
#                                         exiftool), which the fixture scripts
#                                         and the exiftool cross-check of
#                                         xthost inspect use too
#   sh scripts/install-deps.sh --fixtures  also what only remaking the test
#                                          fixtures needs (tests/fixtures/*/make-fixtures.sh)
#   sh scripts/install-deps.sh --cross     and what the big-endian builds need
#                                          (make test-big-endian): the PowerPC
#                                          and s390x cross compilers, qemu-user
#                                          and mmdebstrap for the s390x sysroot
set -eu

PACKAGES="cmake make g++ pkg-config clang libclang-rt-14-dev
libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
libglib2.0-dev libcairo2-dev librsvg2-dev liblcms2-dev libtiff-dev libjpeg-dev libpng-dev zlib1g-dev libxml2-dev
xdg-utils desktop-file-utils libtiff-tools clang-format
ccache ninja-build libedit-dev dpkg-dev file strace shared-mime-info tzdata dbus-daemon fonts-dejavu-core
chromium scribus-template scribus-data libgtk-3-dev xvfb xauth xdotool imagemagick"
COMPARE_PACKAGES="exiv2 imagemagick libimage-exiftool-perl time hyperfine"
CROSS_PACKAGES="g++-powerpc-linux-gnu libc6-dev-powerpc-cross g++-s390x-linux-gnu qemu-user mmdebstrap"

case "${1:-}" in
--compare) PACKAGES="$PACKAGES $COMPARE_PACKAGES" ;;
--cross) PACKAGES="$PACKAGES $CROSS_PACKAGES" ;;
"") ;;
--fixtures) ;;
*) echo "usage: install-deps.sh [--compare | --fixtures | --cross]" >&2; exit 2 ;;
esac

# Optional: only the fixture scripts use them.
FIXTURE_PACKAGES="python3-pil"
if [ "${1:-}" = "--fixtures" ]; then
    PACKAGES="$PACKAGES $FIXTURE_PACKAGES"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "install-deps: missing packages:$missing (need root or sudo)" >&2
    exit 1
fi
echo "+ $SUDO apt-get update"
$SUDO apt-get update -qq
echo "+ $SUDO apt-get install -y --no-install-recommends$missing"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
