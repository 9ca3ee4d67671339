// The host's file type of a picture file, told by its first bytes.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "document/import/Readers.h"

namespace xthost {

using namespace std::literals;

namespace {

bool StartsWith(std::span<const unsigned char> head, std::string_view magic, std::size_t at = 0)
{
    return head.size() >= at + magic.size() &&
           std::memcmp(head.data() + at, magic.data(), magic.size()) == 0;
}

// "%!PS-Adobe-n.n EPSF-n.n": a PostScript file that says it is encapsulated.
bool IsEncapsulatedPostScript(std::span<const unsigned char> head)
{
    if (!StartsWith(head, "%!PS-Adobe-"sv))
        return false;
    auto end = std::find_if(head.begin(), head.end(),
                            [](unsigned char c) { return c == '\r' || c == '\n'; });
    std::string_view firstLine(reinterpret_cast<const char*>(head.data()),
                               static_cast<std::size_t>(end - head.begin()));
    return firstLine.find(" EPSF") != std::string_view::npos;
}

}  // namespace

namespace import {

std::optional<std::size_t> PICTStart(std::span<const unsigned char> head)
{
    // After picSize and picFrame comes the version opcode: 0x1101 for
    // version 1, 0x0011 0x02FF for version 2.
    for (std::size_t start : {std::size_t(512), std::size_t(0)}) {
        if (StartsWith(head, "\x11\x01"sv, start + 10) ||
            StartsWith(head, "\x00\x11\x02\xFF"sv, start + 10))
            return start;
    }
    return std::nullopt;
}

}  // namespace import

OSType SniffPictureType(std::span<const unsigned char> head)
{
    // Classic TIFF (42) and BigTIFF (43), either byte order.
    if (StartsWith(head, "II*\0"sv) || StartsWith(head, "MM\0*"sv) || StartsWith(head, "II+\0"sv) ||
        StartsWith(head, "MM\0+"sv))
        return kTIFFType;
    if (StartsWith(head, "\xC5\xD0\xD3\xC6"sv) || IsEncapsulatedPostScript(head))
        return kEPSType;
    if (StartsWith(head, "\xFF\xD8\xFF"sv))
        return kJPEGType;
    if (StartsWith(head, "8BPS"sv))
        return kPhotoshopType;
    if (StartsWith(head, "\x89PNG\r\n\x1A\n"sv))
        return kPNGType;
    if (StartsWith(head, "GIF87a"sv) || StartsWith(head, "GIF89a"sv))
        return kGIFType;
    // PICT has no signature of its own: only its version opcode, which is
    // looked for last so that no other format is taken for it.
    if (import::PICTStart(head))
        return kPICTType;
    return 0;
}

}  // namespace xthost
