// TIFF previews through libtiff's RGBA interface, which turns every
// photometric interpretation it knows (bilevel, grey, palette, RGB, YCbCr,
// CMYK, Lab) into 8-bit RGBA. The file is read through the import's file
// (no memory mapping), from a byte range so that the TIFF preview inside a
// DOS binary EPS file is read the same way; one strip, or one row of tiles,
// is decoded at a time. A TIFF picture's own import checks its preview on
// the TIFF it opened for the picture's information, and decodes it there
// or, for a file held whole, later from the held bytes.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

#include "document/import/PreviewDecode.h"
#include "document/import/TiffClient.h"

namespace xthost::import {

namespace {

// The largest strip or tile row decoded at once, in pixels (64 MiB of RGBA).
constexpr std::uint64_t kLargestBand = std::uint64_t(16) << 20;

int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Row `row` (from the top) of a band that libtiff gave bottom-up, `rows`
// rows of `width` pixels, into RGB over white.
void BandRow(const std::uint32_t* band, std::uint32_t width, std::uint32_t rows, std::uint32_t row,
             std::uint32_t bandWidth, unsigned char* rgb)
{
    const std::uint32_t* pixel = band + std::size_t(rows - 1 - row) * bandWidth;
    for (std::uint32_t x = 0; x < width; ++x) {
        std::uint32_t p = pixel[x];
        unsigned paper = 255 - TIFFGetA(p);  // RGBA from libtiff is premultiplied
        rgb[x * 3] = static_cast<unsigned char>(std::min(255u, TIFFGetR(p) + paper));
        rgb[x * 3 + 1] = static_cast<unsigned char>(std::min(255u, TIFFGetG(p) + paper));
        rgb[x * 3 + 2] = static_cast<unsigned char>(std::min(255u, TIFFGetB(p) + paper));
    }
}

std::uint32_t RowsPerStrip(TIFF* tiff, std::uint32_t height)
{
    std::uint32_t rowsPerStrip = height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    return std::clamp<std::uint32_t>(rowsPerStrip, 1, height);
}

bool ReadStrips(TIFF* tiff, PreviewReducer& reducer, std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t rowsPerStrip = RowsPerStrip(tiff, height);
    std::vector<std::uint32_t> band(std::size_t(width) * rowsPerStrip);
    std::vector<unsigned char> rgb(std::size_t(width) * 3);
    for (std::uint32_t top = 0; top < height; top += rowsPerStrip) {
        if (!TIFFReadRGBAStrip(tiff, top, band.data()))
            return false;
        std::uint32_t rows = std::min(rowsPerStrip, height - top);
        for (std::uint32_t row = 0; row < rows; ++row) {
            BandRow(band.data(), width, rows, row, width, rgb.data());
            reducer.addRow(rgb.data());
        }
    }
    return true;
}

// The tile size, and the width of a row of tiles; false when the tiles have
// no size.
bool TileSize(TIFF* tiff, std::uint32_t width, std::uint32_t* tileWidth, std::uint32_t* tileLength,
              std::uint64_t* across)
{
    if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, tileWidth) ||
        !TIFFGetField(tiff, TIFFTAG_TILELENGTH, tileLength) || *tileWidth == 0 || *tileLength == 0)
        return false;
    *across = (std::uint64_t(width) + *tileWidth - 1) / *tileWidth * *tileWidth;
    return true;
}

bool ReadTiles(TIFF* tiff, PreviewReducer& reducer, std::uint32_t width, std::uint32_t height)
{
    std::uint32_t tileWidth = 0, tileLength = 0;
    std::uint64_t across = 0;
    if (!TileSize(tiff, width, &tileWidth, &tileLength, &across))
        return false;
    std::vector<std::uint32_t> tile(std::size_t(tileWidth) * tileLength);
    std::vector<std::uint32_t> band(std::size_t(across) * tileLength);
    std::vector<unsigned char> rgb(std::size_t(width) * 3);
    for (std::uint32_t top = 0; top < height; top += tileLength) {
        // A tile comes bottom-up and always whole: its rows go into the band
        // in the same order, so the band reads bottom-up too.
        for (std::uint32_t left = 0; left < width; left += tileWidth) {
            if (!TIFFReadRGBATile(tiff, left, top, tile.data()))
                return false;
            for (std::uint32_t y = 0; y < tileLength; ++y)
                std::memcpy(&band[std::size_t(y) * across + left],
                            &tile[std::size_t(y) * tileWidth], std::size_t(tileWidth) * 4);
        }
        std::uint32_t rows = std::min(tileLength, height - top);
        for (std::uint32_t row = 0; row < rows; ++row) {
            // Valid rows are the top `rows` of a tile, its last rows bottom-up.
            BandRow(band.data(), width, tileLength, row, static_cast<std::uint32_t>(across),
                    rgb.data());
            reducer.addRow(rgb.data());
        }
    }
    return true;
}

// The picture's size when the checks made before any pixel is read pass:
// a size that is previewed, a photometric interpretation that libtiff turns
// into RGBA, and strips or rows of tiles no larger than kLargestBand.
std::optional<PreviewSize> PictureSize(TIFF* tiff)
{
    std::uint32_t width = 0, height = 0;
    char message[1024] = {};
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || !PreviewableSize(width, height) ||
        !TIFFRGBAImageOK(tiff, message))
        return std::nullopt;
    std::uint64_t band = 0;
    if (TIFFIsTiled(tiff)) {
        std::uint32_t tileWidth = 0, tileLength = 0;
        std::uint64_t across = 0;
        if (!TileSize(tiff, width, &tileWidth, &tileLength, &across))
            return std::nullopt;
        band = across * tileLength;
    } else {
        band = std::uint64_t(width) * RowsPerStrip(tiff, height);
    }
    if (band > kLargestBand)
        return std::nullopt;
    return PreviewSize{width, height};
}

// Decodes a TIFF whose size passed PictureSize.
std::shared_ptr<const PreviewPixels> Decode(TIFF* tiff, PreviewSize size)
{
    PreviewReducer reducer(size.width, size.height);
    bool read = TIFFIsTiled(tiff) ? ReadTiles(tiff, reducer, size.width, size.height)
                                  : ReadStrips(tiff, reducer, size.width, size.height);
    return read ? reducer.finish() : nullptr;
}

// A TIFF of the bytes, opened with libtiff's messages kept quiet; null when
// libtiff refuses it.
TIFF* OpenQuiet(TIFFByteRange* range, const char* name)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFF* tiff = OpenTIFFRange(range, name, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

}  // namespace

std::shared_ptr<const PreviewPixels> DecodeOpenTIFF(TIFF* tiff)
{
    std::optional<PreviewSize> size = PictureSize(tiff);
    return size ? Decode(tiff, *size) : nullptr;
}

std::shared_ptr<const Preview> TIFFPreview(TIFF* tiff, const FileBytes& file)
{
    std::optional<PreviewSize> size = PictureSize(tiff);
    if (!size)
        return nullptr;
    // Only the first directory is read again: it is the one just checked.
    return DeferredPreview(file, *size, [](const FileBytes& again) {
        return DecodeTIFFPreview(again, 0, again.size());
    });
}

std::shared_ptr<const PreviewPixels> DecodeTIFFPreview(const FileBytes& file, std::uint64_t offset,
                                                       std::uint64_t length)
{
    if (!file.ok() || offset > file.size() || length > file.size() - offset)
        return nullptr;
    TIFFByteRange range{&file, offset, length};
    TIFF* tiff = OpenQuiet(&range, "preview");
    if (tiff == nullptr)
        return nullptr;
    std::shared_ptr<const PreviewPixels> preview = DecodeOpenTIFF(tiff);
    TIFFClose(tiff);
    return preview;
}

}  // namespace xthost::import
