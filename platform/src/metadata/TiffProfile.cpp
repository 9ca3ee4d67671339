// TIFF: the profile is the value of tag 34675 (InterColorProfile) in the
// first image directory, in either byte order. Only the header, the
// directory and the value itself are read.
#include <cstring>

#include "metadata/EmbeddedProfile.h"

namespace macsys::icc {
namespace {

constexpr uint16_t kTagInterColorProfile = 34675;
constexpr uint16_t kTypeByte = 1;
constexpr uint16_t kTypeUndefined = 7;
constexpr size_t kEntrySize = 12;

}  // namespace

std::optional<ProfileBytes> FindTiffProfile(ByteSource& src) {
    uint8_t header[8];
    if (!src.Read(0, sizeof header, header)) return std::nullopt;
    bool big;
    if (std::memcmp(header, "MM\0*", 4) == 0) {
        big = true;
    } else if (std::memcmp(header, "II*\0", 4) == 0) {
        big = false;
    } else {
        return std::nullopt;  // not classic TIFF (BigTIFF included)
    }
    uint64_t dirOffset = Get32(header + 4, big);
    uint8_t countField[2];
    if (dirOffset == 0 || !src.Read(dirOffset, 2, countField)) return std::nullopt;

    // The whole directory is read at once, as libtiff does; one that does
    // not fit in the file is damaged and yields nothing.
    std::vector<uint8_t> entries;
    if (!src.ReadVector(dirOffset + 2, uint64_t{Get16(countField, big)} * kEntrySize, entries))
        return std::nullopt;
    for (size_t at = 0; at < entries.size(); at += kEntrySize) {
        const uint8_t* entry = entries.data() + at;
        if (Get16(entry, big) != kTagInterColorProfile) continue;
        uint16_t type = Get16(entry + 2, big);
        if (type != kTypeByte && type != kTypeUndefined) return std::nullopt;
        uint32_t count = Get32(entry + 4, big);
        if (count <= 4) return ProfileBytes(entry + 8, entry + 8 + count);  // value kept in the entry
        ProfileBytes profile;
        if (!src.ReadVector(Get32(entry + 8, big), count, profile)) return std::nullopt;
        return profile;
    }
    return std::nullopt;
}

}  // namespace macsys::icc
