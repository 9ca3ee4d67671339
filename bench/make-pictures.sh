#!/bin/sh
# Writes the pictures that bench/compare.sh measures with, each file made by
# a real encoder from a picture of its own (colours, size and resolution vary
# with its number), so no tool gains from reading one file a thousand times.
#
#   sh bench/make-pictures.sh DIR KIND COUNT
#
# KIND: tiff (small, LZW, by libtiff's tiffcp), jpeg (small), psd (small),
# eps (EPS level 2 with its image), big-jpeg and big-tiff (4000 x 3000,
# the TIFF JPEG-compressed by tiffcp). Writes DIR/KIND-N.EXT for N from 1 to
# COUNT, four encoders at a time, and does nothing when they are there.
set -eu
dir=$1
kind=$2
count=$3
C=/usr/bin/convert   # ImageMagick itself, not a wrapper earlier on PATH
mkdir -p "$dir"

case "$kind" in
tiff) ext=tif ;;
jpeg) ext=jpg ;;
psd) ext=psd ;;
eps) ext=eps ;;
big-jpeg) ext=jpg ;;
big-tiff) ext=tif ;;
*) echo "make-pictures: unknown kind $kind" >&2; exit 2 ;;
esac
[ $# -eq 3 ] && [ -f "$dir/$kind-$count.$ext" ] && exit 0

# One picture: a gradient between two colours that the number picks, of a
# size and a resolution that the number moves a little.
make_one() {
    n=$1
    colours="navy-gold teal-white firebrick-ivory olive-plum cyan-magenta black-orange"
    set -- $colours
    shift $((n % 6))
    gradient=$1
    w=$((48 + n % 37))
    h=$((32 + n % 29))
    dpi=$((72 + (n % 5) * 57))
    out="$dir/$kind-$n.$ext"
    case "$kind" in
    tiff)
        $C -size ${w}x$h gradient:$gradient -depth 8 -density $dpi -units PixelsPerInch \
           -compress none "$out.raw.tif"
        tiffcp -c lzw "$out.raw.tif" "$out"
        rm -f "$out.raw.tif" ;;
    jpeg)
        $C -size ${w}x$h gradient:$gradient -depth 8 -density $dpi -units PixelsPerInch \
           -quality $((70 + n % 25)) "$out" ;;
    psd)
        $C -size ${w}x$h gradient:$gradient -depth 8 -density $dpi -units PixelsPerInch "$out" ;;
    eps)
        $C -size ${w}x$h gradient:$gradient -depth 8 "eps2:$out" ;;
    big-jpeg)
        $C -size 4000x3000 gradient:$gradient -attenuate 0.2 +noise Uniform -depth 8 \
           -density $dpi -units PixelsPerInch -quality 85 "$out" ;;
    big-tiff)
        $C -size 4000x3000 gradient:$gradient -attenuate 0.2 +noise Uniform -depth 8 \
           -density $dpi -units PixelsPerInch -compress none "$out.raw.tif"
        tiffcp -c jpeg:90 "$out.raw.tif" "$out"
        rm -f "$out.raw.tif" ;;
    esac
}

# With a fourth argument the script makes that one picture: xargs hands
# each number to a process of its own.
if [ $# -eq 4 ]; then
    make_one "$4"
    exit 0
fi
seq 1 "$count" | xargs -P 4 -n 1 sh "$0" "$dir" "$kind" "$count"
