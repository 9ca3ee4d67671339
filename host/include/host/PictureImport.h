// Picture import: what the host learns of a picture from its file's bytes.
// The file type is sniffed from the first bytes, never taken from the name;
// each format is read by the library made for it where Debian has one
// (libtiff, libjpeg, libpng) and by a bounded header reader otherwise
// (Photoshop, EPS, GIF, PICT). Apart from the preview (PreviewPixels), only
// headers are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <MacTypes.h>

#include "XTTypes.h"

namespace xthost {

// Host file type codes (Mac OS OSTypes, first character most significant).
inline constexpr OSType kTIFFType = FOUR_CHAR_CODE("TIFF");
inline constexpr OSType kEPSType = FOUR_CHAR_CODE("EPSF");
inline constexpr OSType kJPEGType = FOUR_CHAR_CODE("JPEG");
inline constexpr OSType kPhotoshopType = FOUR_CHAR_CODE("8BPS");
inline constexpr OSType kPNGType = FOUR_CHAR_CODE("PNGf");
inline constexpr OSType kGIFType = FOUR_CHAR_CODE("GIFf");
inline constexpr OSType kPICTType = FOUR_CHAR_CODE("PICT");

// Colour-space codes of raster pictures, in the host's byte order (their
// bytes in memory spell the code), as XTGetPictureColorSpace gives them.
inline constexpr UInt32 kColourSpaceGrey = XTCODE("QGRY");
inline constexpr UInt32 kColourSpaceRGB = XTCODE("QRGB");
inline constexpr UInt32 kColourSpaceCMYK = XTCODE("QCMK");
inline constexpr UInt32 kColourSpaceLab = XTCODE("QLAB");
inline constexpr UInt32 kColourSpaceIndexed = XTCODE("QIDX");
inline constexpr UInt32 kColourSpaceBitmap = XTCODE("QBIT");
inline constexpr UInt32 kColourSpaceMultichannel = XTCODE("QMCH");
inline constexpr UInt32 kColourSpaceDuotone = XTCODE("QDUO");

// Picture bounds in points, 16.16 fixed.
struct FixedRect {
    Fixed top = 0;
    Fixed left = 0;
    Fixed bottom = 0;
    Fixed right = 0;
    bool operator==(const FixedRect&) const = default;
};

// Bits of EPSDetails::flags.
enum : UInt8 {
    kEPSFlagDCS1 = 0x40,  // DCS 1.0: the plates are files of their own
    // DCS 2.0 of process colours: %%PlateFile comments name a Cyan, Magenta
    // or Yellow plate (a greyscale picture's plates of its own inks are
    // named without the flag)
    kEPSFlagDCS2 = 0x80,
};

// What the host keeps of an EPS picture.
struct EPSDetails {
    UInt8 flags = 0;
    // Where the PostScript text begins: 0, or the offset that a DOS binary
    // EPS header gives.
    UInt32 postScriptOffset = 0;
    UInt32 postScriptLength = 0;  // 0 for a plain EPS file (to its end)
    // %%HiResBoundingBox when the file has one, else %%BoundingBox, in
    // points (PostScript coordinates: y grows upward).
    Fixed llx = 0, lly = 0, urx = 0, ury = 0;
    // The TIFF preview of a DOS binary header (both 0 when there is none).
    UInt32 previewOffset = 0;
    UInt32 previewLength = 0;
    // DCS plate files: %%CyanPlate, %%MagentaPlate, %%YellowPlate and
    // %%BlackPlate (DCS 1.0), and the %%PlateFile lines (DCS 2.0).
    std::vector<std::string> plateNames;
    std::vector<std::string> secondPlateNames;
};

// The longest side of a preview, in pixels: larger pictures are reduced to
// it, so a preview never holds more than 512 x 512 pixels.
inline constexpr std::uint32_t kPreviewMaxSide = 512;

// A picture's preview as the host draws it on screen: opaque pixels in
// cairo's ARGB32 layout, row after row without padding.
struct PreviewPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> argb;  // width * height
};

// A picture's preview: its size is known from the import, its pixels are
// made when they are first asked for. A small file's preview is decoded
// then from the bytes the import read, so it shows the file as it was
// imported whatever became of the file since; a larger file's from the file
// while it is the file imported (same inode, size and time), and none once
// it changed. A DOS binary EPS file's TIFF preview is decoded at import.
class Preview {
public:
    using Decode = std::function<std::shared_ptr<const PreviewPixels>()>;

    // A preview already decoded (not null).
    explicit Preview(std::shared_ptr<const PreviewPixels> pixels);
    // A preview of width x height pixels that `decode` makes.
    Preview(std::uint32_t width, std::uint32_t height, Decode decode);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    // The pixels, decoded at the first call (and only then); null when they
    // cannot be read after all (the strips or tiles are broken), or do not
    // come out at the size promised.
    std::shared_ptr<const PreviewPixels> pixels() const;
    // Whether they were decoded (or tried) yet.
    bool decoded() const { return !decode_; }

private:
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    mutable Decode decode_;  // empty once run
    mutable std::shared_ptr<const PreviewPixels> pixels_;
};

struct ImportedPicture {
    OSType fileType = 0;
    UInt32 pixelWidth = 0;  // 0 for EPS pictures, which have no pixels
    UInt32 pixelHeight = 0;
    double horizontalResolution = 72.0;  // dots per inch
    double verticalResolution = 72.0;
    std::optional<UInt32> colourSpace;  // kColourSpace...; none when not known
    // EPS pictures only; shared, as the preview is, by copies of a picture.
    std::shared_ptr<const EPSDetails> eps;
    // Null when there is nothing to decode (PostScript without a TIFF
    // preview, GIF, PICT, a picture too large to preview) or the import
    // found that the pixels cannot be read. Shared: copies of a picture
    // share one preview, and its pixels once decoded.
    std::shared_ptr<const Preview> preview;
    // Last: a walk over a spread's boxes reads these two of every picture,
    // beside what it reads of the box (see Box).
    FixedRect bounds;     // 0, 0, height, width in points
    bool oneBit = false;  // one sample of one bit per pixel
};

// The host's file type of a file that starts with `head` (the first bytes,
// 600 or more are enough for every format); 0 when no format is recognised.
OSType SniffPictureType(std::span<const unsigned char> head);

// Reads the picture file at `path`. nullopt with `error` (naming the file
// and the fault) when it cannot be read or is no picture the host imports.
std::optional<ImportedPicture> ImportPictureFile(const std::filesystem::path& path,
                                                 std::string* error);

// The same over a picture's bytes held in memory (a picture embedded in a
// document); `name` stands for a file in errors.
std::optional<ImportedPicture>
ImportPictureBytes(std::shared_ptr<const std::vector<unsigned char>> bytes, const std::string& name,
                   std::string* error);

// The bounds of a picture of `pixels` across at `resolution` dots per inch,
// in 16.16 points; a resolution that is not a positive number counts as 72.
Fixed PointsFromPixels(UInt32 pixels, double resolution);

}  // namespace xthost
