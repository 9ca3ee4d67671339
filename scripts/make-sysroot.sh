#!/bin/sh
# Unpacks a sysroot of Debian's packages for a foreign architecture, once:
# the libraries and headers the whole project builds against. mmdebstrap's
# extract variant unpacks the packages from the machine's own package
# sources and runs nothing of the foreign architecture. Runs as root
# directly, else through sudo, and says what it runs; the sysroot is then
# given to the user who asked for it.
#   sh scripts/make-sysroot.sh ARCH DIR     (ARCH: s390x)
set -eu

arch=${1:?usage: make-sysroot.sh ARCH DIR}
dir=${2:?usage: make-sysroot.sh ARCH DIR}
# What the project links (cmake/Dependencies.cmake), with the C and C++
# runtimes' headers and libraries.
packages="libc6-dev,libstdc++-12-dev,libedit-dev,libgtest-dev,libgmock-dev,nlohmann-json3-dev,libglib2.0-dev,libcairo2-dev,librsvg2-dev,liblcms2-dev,libtiff-dev,libjpeg-dev,libpng-dev,zlib1g-dev,libxml2-dev"
# qemu-user's -L prefix shows a folder of the sysroot in place of the
# machine's folder of the same path. The folders where programs keep their
# files at run time, and the desktop's list of applications, are left out of
# the sysroot, so that an emulated program lists the machine's own: with the
# sysroot's empty tmp/, a program that makes /tmp/x finds no x in /tmp.
pruned="tmp var/tmp usr/share/applications"
stamp="$dir/.zp-sysroot"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$arch $packages; pruned $pruned" ]; then
    exit 0
fi

suite=$(. /etc/os-release && echo "${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}")
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    echo "make-sysroot: mmdebstrap needs root or sudo" >&2
    exit 1
fi
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
echo "+ $SUDO mmdebstrap --variant=extract --architectures=$arch --include=$packages $suite $dir"
$SUDO mmdebstrap --quiet --variant=extract --architectures="$arch" --include="$packages" \
    "$suite" "$dir"
for folder in $pruned; do
    $SUDO rm -rf "${dir:?}/$folder"
done
if [ -n "$SUDO" ]; then
    $SUDO chown -R "$(id -u):$(id -g)" "$dir"
fi
echo "$arch $packages; pruned $pruned" > "$stamp"
