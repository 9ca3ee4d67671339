// Photoshop (PSD, and PSB whose first sections are laid out the same): the
// profile is image resource 1039 of the image resources section, which
// follows the 26-byte header and the colour mode data. Each resource is
// "8BIM", a 16-bit id, a Pascal name padded to an even length (length byte
// included), a 32-bit data size and the data, padded to even.
#include <cstring>

#include "metadata/EmbeddedProfile.h"

namespace macsys::icc {
namespace {

constexpr size_t kHeaderSize = 26;
constexpr uint16_t kResourceIccProfile = 1039;

uint64_t PadToEven(uint64_t n) { return n + (n & 1); }

struct Section {
    uint64_t begin;
    uint64_t end;
};

// The image resources section, checked to lie inside the file.
std::optional<Section> ImageResources(ByteSource& src)
{
    uint8_t header[kHeaderSize];
    if (!src.Read(0, kHeaderSize, header) || std::memcmp(header, "8BPS", 4) != 0)
        return std::nullopt;
    uint16_t version = Get16(header + 4, true);
    if (version != 1 && version != 2)
        return std::nullopt;
    uint8_t field[4];
    if (!src.Read(kHeaderSize, 4, field))
        return std::nullopt;
    uint64_t resourcesAt = kHeaderSize + 4 + uint64_t{Get32(field, true)};  // past colour mode data
    if (!src.Read(resourcesAt, 4, field))
        return std::nullopt;
    uint64_t length = Get32(field, true);
    if (!src.Contains(resourcesAt + 4, length))
        return std::nullopt;
    return Section{resourcesAt + 4, resourcesAt + 4 + length};
}

}  // namespace

std::optional<ProfileBytes> FindPsdProfile(ByteSource& src)
{
    std::optional<Section> section = ImageResources(src);
    if (!section)
        return std::nullopt;
    for (uint64_t pos = section->begin; pos < section->end;) {
        uint8_t head[7];  // signature, id, name length
        if (section->end - pos < sizeof head || !src.Read(pos, sizeof head, head) ||
            std::memcmp(head, "8BIM", 4) != 0)
            return std::nullopt;
        uint16_t id = Get16(head + 4, true);
        uint64_t sizeAt = pos + 6 + PadToEven(1 + uint64_t{head[6]});
        uint8_t sizeField[4];
        if (sizeAt + 4 > section->end || !src.Read(sizeAt, 4, sizeField))
            return std::nullopt;
        uint64_t dataAt = sizeAt + 4;
        uint64_t size = Get32(sizeField, true);
        if (size > section->end - dataAt)
            return std::nullopt;
        if (id == kResourceIccProfile) {
            ProfileBytes profile;
            if (!src.ReadVector(dataAt, size, profile))
                return std::nullopt;
            return profile;
        }
        pos = dataAt + PadToEven(size);
    }
    return std::nullopt;
}

}  // namespace macsys::icc
