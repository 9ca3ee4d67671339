#!/bin/sh
# Writes the sample layout's pictures with real encoders: ImageMagick 6
# (Debian's imagemagick) and libtiff's tiffcp (libtiff-tools). The files are
# committed, so the demo never runs this; run it from anywhere to make them
# again. The colour profile embedded in two of them is the small sRGB
# profile of the metadata tests (made with lcms2, tests/fixtures/metadata).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
C=/usr/bin/convert   # ImageMagick itself, not a wrapper earlier on PATH
profile="$here/../tests/fixtures/metadata/v4.icc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$here/pictures"

# Spread 1: a cover photograph (RGB TIFF, LZW by tiffcp) and a portrait
# (JPEG with an embedded profile).
$C -size 96x64 gradient:navy-gold -depth 8 -density 300 -units PixelsPerInch \
   -compress none "$work/cover.tif"
tiffcp -c lzw "$work/cover.tif" cover.tif
$C -size 48x72 gradient:white-firebrick -depth 8 -density 150 -units PixelsPerInch \
   -profile "$profile" -quality 80 portrait.jpg
# Spread 2: a Photoshop logo at 72 dpi.
$C -size 48x48 xc:gold -fill teal -draw "circle 24,24 24,6" -depth 8 -density 72 \
   -units PixelsPerInch logo.psd
# Spread 3: a CMYK TIFF for print (deflate), a grey PNG, and an EPS drawing.
$C -size 80x60 gradient:cyan-magenta -depth 8 -colorspace CMYK -density 200 \
   -units PixelsPerInch -compress zip print-cmyk.tif
$C -size 40x40 gradient:white-black -depth 8 -colorspace Gray -density 96 \
   -units PixelsPerInch -define png:exclude-chunks=date,time grey.png
$C -size 48x32 gradient:teal-white -depth 8 eps2:diagram.eps

ls -l
