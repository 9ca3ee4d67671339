// PICT pictures: the frame of the picture header and, for an extended
// version 2 header, its resolution and source rectangle.
#include <FixMath.h>

#include "document/import/Readers.h"

namespace xthost::import {

bool ReadPICT(const FileBytes& file, ImportedPicture* picture, std::string* error)
{
    std::vector<unsigned char> head = file.read(0, 512 + 40);
    std::optional<std::size_t> start = PICTStart(head);
    if (!start || head.size() < *start + 14) {
        *error = "PICT file shorter than its header";
        return false;
    }
    const unsigned char* frame = head.data() + *start + 2;  // after picSize
    auto value = [&](int i) { return static_cast<std::int16_t>(BigEndian16(frame + 2 * i)); };
    std::int32_t top = value(0), left = value(1), bottom = value(2), right = value(3);
    if (bottom <= top || right <= left) {
        *error = "PICT file with an empty frame";
        return false;
    }
    // The frame is in points (72 dpi). An extended version 2 header (opcode
    // 0x0C00, version -2) gives the picture's own resolution and source
    // rectangle.
    picture->bounds = {0, 0, Long2Fix(bottom - top), Long2Fix(right - left)};
    picture->pixelWidth = static_cast<UInt32>(right - left);
    picture->pixelHeight = static_cast<UInt32>(bottom - top);
    const unsigned char* version2 = head.data() + *start + 14;
    if (head.size() >= *start + 14 + 26 && BigEndian16(version2) == 0x0C00 &&
        BigEndian16(version2 + 2) == 0xFFFE) {
        double hRes = static_cast<std::int32_t>(BigEndian32(version2 + 6)) / 65536.0;
        double vRes = static_cast<std::int32_t>(BigEndian32(version2 + 10)) / 65536.0;
        auto source = [&](int i) {
            return static_cast<std::int16_t>(BigEndian16(version2 + 14 + 2 * i));
        };
        if (hRes > 0 && vRes > 0 && source(2) > source(0) && source(3) > source(1)) {
            picture->horizontalResolution = hRes;
            picture->verticalResolution = vRes;
            picture->pixelWidth = static_cast<UInt32>(source(3) - source(1));
            picture->pixelHeight = static_cast<UInt32>(source(2) - source(0));
        }
    }
    return true;
}

}  // namespace xthost::import
