// Photoshop pictures: the file header (size, depth, colour mode) and the
// ResolutionInfo image resource (0x03ED), read with bounded reads.
#include <algorithm>

#include "document/import/Readers.h"

namespace xthost::import {

namespace {

constexpr std::uint16_t kResolutionInfo = 0x03ED;
// Image resources are walked header by header; a section with more than
// this many is not one Photoshop wrote.
constexpr int kMaxResources = 4096;

std::optional<UInt32> ColourSpaceOfMode(std::uint16_t mode)
{
    switch (mode) {
    case 0: return kColourSpaceBitmap;
    case 1: return kColourSpaceGrey;
    case 2: return kColourSpaceIndexed;
    case 3: return kColourSpaceRGB;
    case 4: return kColourSpaceCMYK;
    case 7: return kColourSpaceMultichannel;
    case 8: return kColourSpaceDuotone;
    case 9: return kColourSpaceLab;
    default: return std::nullopt;
    }
}

// The horizontal resolution of the ResolutionInfo resource in the image
// resource section at [start, end): pixels per inch as 16.16 fixed, whatever
// unit Photoshop shows it in.
std::optional<double> FindResolution(const FileBytes& file, std::uint64_t start, std::uint64_t end)
{
    std::uint64_t at = start;
    for (int count = 0; count < kMaxResources && at + 12 <= end; ++count) {
        unsigned char head[7];  // signature, id, name length
        if (!file.readExact(at, sizeof head, head) || BigEndian32(head) != 0x3842494D)  // '8BIM'
            return std::nullopt;
        std::uint16_t id = BigEndian16(head + 4);
        // The name is a Pascal string padded to an even size.
        std::uint64_t nameSize = (std::uint64_t(head[6]) + 2) & ~std::uint64_t(1);
        unsigned char sizeBytes[4];
        std::uint64_t sizeAt = at + 6 + nameSize;
        if (sizeAt + 4 > end || !file.readExact(sizeAt, 4, sizeBytes))
            return std::nullopt;
        std::uint64_t dataSize = BigEndian32(sizeBytes);
        std::uint64_t dataAt = sizeAt + 4;
        if (dataAt + dataSize > end)
            return std::nullopt;
        if (id == kResolutionInfo) {
            unsigned char resolution[4];
            if (dataSize < 16 || !file.readExact(dataAt, 4, resolution))
                return std::nullopt;
            // hRes is unsigned 16.16. Below 1 dpi it is no resolution: 0, or
            // the 1/65536 that ImageMagick writes when it knows none; the
            // picture is then taken at 72 dpi.
            const std::uint32_t value = BigEndian32(resolution);
            if (value < 0x10000)
                return std::nullopt;
            return value / 65536.0;
        }
        at = dataAt + ((dataSize + 1) & ~std::uint64_t(1));
    }
    return std::nullopt;
}

}  // namespace

bool ReadPhotoshop(const FileBytes& file, ImportedPicture* picture, std::string* error)
{
    unsigned char header[30];  // 26-byte file header, then the colour mode data's length
    if (!file.readExact(0, sizeof header, header)) {
        *error = "Photoshop file shorter than its header";
        return false;
    }
    std::uint16_t version = BigEndian16(header + 4);
    if (version != 1 && version != 2) {
        *error = "Photoshop file of unknown version " + std::to_string(version);
        return false;
    }
    std::uint32_t height = BigEndian32(header + 14);
    std::uint32_t width = BigEndian32(header + 18);
    std::uint16_t depth = BigEndian16(header + 22);
    std::uint16_t mode = BigEndian16(header + 24);
    if (width == 0 || height == 0) {
        *error = "Photoshop file without a size";
        return false;
    }
    picture->pixelWidth = width;
    picture->pixelHeight = height;
    picture->oneBit = mode == 0 && depth == 1;
    picture->colourSpace = ColourSpaceOfMode(mode);

    std::uint64_t resourcesAt = 30 + std::uint64_t(BigEndian32(header + 26));
    unsigned char lengthBytes[4];
    if (file.readExact(resourcesAt, 4, lengthBytes)) {
        std::uint64_t start = resourcesAt + 4;
        std::uint64_t end = std::min<std::uint64_t>(start + BigEndian32(lengthBytes), file.size());
        if (std::optional<double> resolution = FindResolution(file, start, end)) {
            picture->horizontalResolution = *resolution;
            picture->verticalResolution = *resolution;
        }
    }
    return true;
}

}  // namespace xthost::import
