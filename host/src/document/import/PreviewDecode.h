// Preview images of imported pictures: the picture's pixels decoded once and
// reduced to at most kPreviewMaxSide on the longer side while they are read,
// so decoding a large picture holds only a few rows (or one strip or tile
// row of a TIFF) at a time. Previews are decoded when their pixels are first
// asked for, not at import: a small file's from the bytes the import read, a
// larger file's from the file opened again while it is still the file that
// was imported. The import only finds out that there is one, and its size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "document/import/FileBytes.h"
#include "host/PictureImport.h"

namespace xthost::import {

// The preview of a picture that was just imported from `file`: JPEG and
// PNG through their libraries (a TIFF's comes from ReadTIFF), the composite
// image of a Photoshop file, decoded when first asked for; the TIFF preview
// of a DOS binary EPS file, decoded now. Null when the format has no pixels
// to decode or what the import read shows that they cannot be.
std::shared_ptr<const Preview> PreviewFor(const FileBytes& file, const ImportedPicture& picture);

// The size of the preview of a width x height picture.
struct PreviewSize {
    std::uint32_t width, height;
};
PreviewSize PreviewSizeFor(std::uint32_t width, std::uint32_t height);

// A decoder of a whole picture file's preview.
using PreviewDecoder = std::shared_ptr<const PreviewPixels> (*)(const FileBytes&);

// The preview of `file` that `decode` makes, of an image of `size` reduced,
// decoded when it is first asked for: from the bytes held when the import
// read the file whole, else from the file opened again, only while it is the
// same file at the same size and time (a picture changed since shows
// nothing rather than another picture's pixels).
std::shared_ptr<const Preview> DeferredPreview(const FileBytes& file, PreviewSize size,
                                               PreviewDecoder decode);

// Box-filters rows of a source image into a preview of at most
// kPreviewMaxSide on its longer side. Rows arrive top to bottom as 8-bit
// RGB triples.
class PreviewReducer {
public:
    PreviewReducer(std::uint32_t width, std::uint32_t height);

    // The source size, and the preview's.
    std::uint32_t sourceWidth() const { return width_; }
    std::uint32_t previewWidth() const { return out_->width; }
    std::uint32_t previewHeight() const { return out_->height; }

    // Adds the next source row (sourceWidth() triples); rows past the last
    // are ignored.
    void addRow(const unsigned char* rgb);
    // The preview once every source row was added; null before.
    std::shared_ptr<const PreviewPixels> finish();

private:
    void flushRow();

    std::uint32_t width_, height_;
    std::uint32_t rowsAdded_ = 0;
    std::uint32_t outRow_ = 0;           // the preview row the current rows fall in
    std::vector<std::uint32_t> column_;  // source column -> preview column
    std::vector<std::uint64_t> sums_;    // r, g, b per preview column
    std::vector<std::uint32_t> counts_;  // source pixels per preview column
    std::shared_ptr<PreviewPixels> out_;
};

// The source sizes a preview is made for: both sides from 1 to 2^20 pixels
// and at most 2^28 pixels in all (a 16384 x 16384 scan). Larger pictures get
// none: a small file that claims more (a compression bomb) would keep the
// import decoding for minutes.
bool PreviewableSize(std::uint64_t width, std::uint64_t height);

// Decoders of the formats, each over the file already opened for import.
// DecodeOpenTIFF decodes the first directory of a TIFF already open.
std::shared_ptr<const PreviewPixels> DecodeOpenTIFF(struct tiff* tiff);
// The preview of the first directory of a TIFF already open, when the
// checks made before any pixel is read pass: of the size those checks give,
// decoded when its pixels are asked for (DeferredPreview). Null when it has
// none.
std::shared_ptr<const Preview> TIFFPreview(struct tiff* tiff, const FileBytes& file);
std::shared_ptr<const PreviewPixels> DecodeTIFFPreview(const FileBytes& file, std::uint64_t offset,
                                                       std::uint64_t length);
std::shared_ptr<const PreviewPixels> DecodeJPEGPreview(const FileBytes& file);
std::shared_ptr<const PreviewPixels> DecodePNGPreview(const FileBytes& file);
std::shared_ptr<const PreviewPixels> DecodePhotoshopPreview(const FileBytes& file);
// The size of the image each of those decoders reduces into the preview
// (a JPEG's after libjpeg's own reduction), from the header alone; none
// when the header already shows that it makes no preview.
std::optional<PreviewSize> JPEGPreviewSize(std::uint32_t width, std::uint32_t height);
std::optional<PreviewSize> PNGPreviewSize(const FileBytes& file);
std::optional<PreviewSize> PhotoshopPreviewSize(const FileBytes& file);

}  // namespace xthost::import
