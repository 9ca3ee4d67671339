// TIFF: the profile is the value of tag 34675 (InterColorProfile) in the
// first image directory, in either byte order, of a classic TIFF (version
// 42: 12-byte entries, 32-bit offsets) or a BigTIFF (version 43: 20-byte
// entries, 64-bit offsets and counts). Only the header, the directory and
// the value itself are read.
#include <cstring>

#include "metadata/EmbeddedProfile.h"

namespace macsys::icc {
namespace {

constexpr uint16_t kTagInterColorProfile = 34675;
constexpr uint16_t kTypeByte = 1;
constexpr uint16_t kTypeUndefined = 7;

// Where the two forms differ.
struct Layout {
    size_t countSize;  // of the directory's entry count
    size_t entrySize;
    size_t fieldSize;  // of an entry's value count and of an offset
};
constexpr Layout kClassic{2, 12, 4};
constexpr Layout kBig{8, 20, 8};

uint64_t Field(const uint8_t* p, size_t size, bool big)
{
    if (size == 2)
        return Get16(p, big);
    if (size == 4)
        return Get32(p, big);
    const uint64_t high = Get32(p + (big ? 0 : 4), big), low = Get32(p + (big ? 4 : 0), big);
    return high << 32 | low;
}

}  // namespace

std::optional<ProfileBytes> FindTiffProfile(ByteSource& src)
{
    uint8_t header[16];
    if (!src.Read(0, 8, header))
        return std::nullopt;
    bool big;
    if (header[0] == 'M' && header[1] == 'M') {
        big = true;
    } else if (header[0] == 'I' && header[1] == 'I') {
        big = false;
    } else {
        return std::nullopt;
    }
    const uint16_t version = Get16(header + 2, big);
    Layout layout;
    uint64_t dirOffset;
    if (version == 42) {
        layout = kClassic;
        dirOffset = Get32(header + 4, big);
    } else if (version == 43) {
        // BigTIFF: the offset size (8) and 0, then the first directory's offset.
        layout = kBig;
        if (Get16(header + 4, big) != 8 || Get16(header + 6, big) != 0 ||
            !src.Read(8, 8, header + 8))
            return std::nullopt;
        dirOffset = Field(header + 8, 8, big);
    } else {
        return std::nullopt;
    }
    uint8_t countField[8];
    if (dirOffset == 0 || !src.Read(dirOffset, layout.countSize, countField))
        return std::nullopt;
    const uint64_t count = Field(countField, layout.countSize, big);
    if (count > kMaxProfileSize / layout.entrySize)
        return std::nullopt;

    // The whole directory is read at once, as libtiff does; one that does
    // not fit in the file is damaged and yields nothing.
    std::vector<uint8_t> entries;
    if (!src.ReadVector(dirOffset + layout.countSize, count * layout.entrySize, entries))
        return std::nullopt;
    for (size_t at = 0; at < entries.size(); at += layout.entrySize) {
        const uint8_t* entry = entries.data() + at;
        if (Get16(entry, big) != kTagInterColorProfile)
            continue;
        uint16_t type = Get16(entry + 2, big);
        if (type != kTypeByte && type != kTypeUndefined)
            return std::nullopt;
        const uint64_t valueCount = Field(entry + 4, layout.fieldSize, big);
        const uint8_t* value = entry + 4 + layout.fieldSize;
        if (valueCount <= layout.fieldSize)  // value kept in the entry
            return ProfileBytes(value, value + valueCount);
        ProfileBytes profile;
        if (!src.ReadVector(Field(value, layout.fieldSize, big), valueCount, profile))
            return std::nullopt;
        return profile;
    }
    return std::nullopt;
}

}  // namespace macsys::icc
