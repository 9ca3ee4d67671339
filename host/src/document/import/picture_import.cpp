// Import of a picture file: sniff the type, hand over to the format's reader,
// then derive the bounds from pixel size and resolution.
#include <FixMath.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/import/PreviewDecode.h"
#include "document/import/Readers.h"

namespace xthost {

namespace {

// Enough for every signature, PICT's at 522 included.
constexpr std::size_t kHeadSize = 1024;

// b - a, pinned to what a Fixed holds.
Fixed Span(Fixed a, Fixed b)
{
    std::int64_t difference = std::int64_t(b) - std::int64_t(a);
    return static_cast<Fixed>(std::clamp<std::int64_t>(difference, INT32_MIN, INT32_MAX));
}

double UsableResolution(double resolution)
{
    return std::isfinite(resolution) && resolution > 0 ? resolution : 72.0;
}

}  // namespace

Fixed PointsFromPixels(UInt32 pixels, double resolution)
{
    return X2Fix(double(pixels) * 72.0 / UsableResolution(resolution));
}

namespace {

// The import proper, over a file opened or bytes held; `name` names them in
// errors.
std::optional<ImportedPicture> ImportOpened(const import::FileBytes& file, const std::string& name,
                                            std::string* error)
{
    std::vector<unsigned char> head = file.read(0, kHeadSize);
    ImportedPicture picture;
    picture.fileType = SniffPictureType(head);
    std::string fault;
    bool read = false;
    switch (picture.fileType) {
    case kTIFFType: read = import::ReadTIFF(file, &picture, &fault); break;
    case kJPEGType: read = import::ReadJPEG(file, &picture, &fault); break;
    case kPNGType: read = import::ReadPNG(file, &picture, &fault); break;
    case kPhotoshopType: read = import::ReadPhotoshop(file, &picture, &fault); break;
    case kEPSType: read = import::ReadEPS(file, &picture, &fault); break;
    case kGIFType: read = import::ReadGIF(file, &picture, &fault); break;
    case kPICTType: read = import::ReadPICT(file, &picture, &fault); break;
    default: fault = "no picture format the host imports"; break;
    }
    if (!read) {
        *error = name + ": " + fault;
        return std::nullopt;
    }
    picture.horizontalResolution = UsableResolution(picture.horizontalResolution);
    picture.verticalResolution = UsableResolution(picture.verticalResolution);
    if (picture.eps) {
        // An EPS picture is as large as its bounding box.
        const EPSDetails& eps = *picture.eps;
        picture.bounds = {0, 0, Span(eps.lly, eps.ury), Span(eps.llx, eps.urx)};
    } else if (picture.fileType != kPICTType) {
        picture.bounds = {0, 0, PointsFromPixels(picture.pixelHeight, picture.verticalResolution),
                          PointsFromPixels(picture.pixelWidth, picture.horizontalResolution)};
    }
    if (!picture.preview)  // a TIFF's reader makes it on the TIFF it opened
        picture.preview = import::PreviewFor(file, picture);
    return picture;
}

}  // namespace

std::optional<ImportedPicture> ImportPictureFile(const std::filesystem::path& path,
                                                 std::string* error)
{
    import::FileBytes file(path);
    if (!file.ok()) {
        *error = path.string() + ": cannot be read: " + file.error();
        return std::nullopt;
    }
    return ImportOpened(file, path.string(), error);
}

std::optional<ImportedPicture>
ImportPictureBytes(std::shared_ptr<const std::vector<unsigned char>> bytes, const std::string& name,
                   std::string* error)
{
    const import::FileBytes file(name, std::move(bytes));
    return ImportOpened(file, name, error);
}

}  // namespace xthost
