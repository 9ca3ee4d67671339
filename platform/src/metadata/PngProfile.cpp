// PNG: the profile is the zlib stream of the iCCP chunk (profile name,
// NUL, compression method 0, compressed profile), which must come before
// PLTE and IDAT. As libpng does by default, an iCCP chunk whose CRC does
// not match is discarded, one after PLTE is ignored, and so is any iCCP
// chunk after a good one.
#include <cstring>
#include <zlib.h>

#include "metadata/EmbeddedProfile.h"

namespace macsys::icc {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr size_t kMaxNameLength = 79;

bool IsChunkType(const uint8_t* type)
{
    for (int i = 0; i < 4; ++i) {
        uint8_t c = type[i] & ~0x20;  // the case bit carries the chunk's properties
        if (c < 'A' || c > 'Z')
            return false;
    }
    return true;
}

// Inflates a whole zlib stream; nothing if it is damaged, ends early or
// would exceed the profile size cap.
std::optional<ProfileBytes> Inflate(const uint8_t* data, size_t size)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    ProfileBytes out;
    z.next_in = const_cast<Bytef*>(data);  // zlib's API is not const-correct
    z.avail_in = static_cast<uInt>(size);
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (out.size() == kMaxProfileSize)
            break;
        size_t done = out.size();
        size_t grow = done == 0 ? 16384 : done;
        out.resize(std::min<uint64_t>(done + grow, kMaxProfileSize));
        z.next_out = out.data() + done;
        z.avail_out = static_cast<uInt>(out.size() - done);
        rc = inflate(&z, Z_NO_FLUSH);
        out.resize(done + (out.size() - done - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break;  // input ran out
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// The profile of one iCCP chunk's data.
std::optional<ProfileBytes> ProfileOfIccp(const ProfileBytes& data)
{
    const uint8_t* nul = static_cast<const uint8_t*>(
        std::memchr(data.data(), 0, std::min(data.size(), kMaxNameLength + 1)));
    if (nul == nullptr || nul == data.data())
        return std::nullopt;  // name of 1 to 79 bytes
    size_t method = static_cast<size_t>(nul - data.data()) + 1;
    if (method >= data.size() || data[method] != 0)
        return std::nullopt;  // deflate only
    return Inflate(data.data() + method + 1, data.size() - method - 1);
}

}  // namespace

std::optional<ProfileBytes> FindPngProfile(ByteSource& src)
{
    uint8_t signature[8];
    if (!src.Read(0, 8, signature) || std::memcmp(signature, kSignature, 8) != 0)
        return std::nullopt;
    for (uint64_t pos = 8;;) {
        uint8_t head[8];  // length, type
        if (!src.Read(pos, 8, head) || !IsChunkType(head + 4))
            return std::nullopt;
        uint32_t length = Get32(head, true);
        if (length > kMaxChunkLength)
            return std::nullopt;
        if (std::memcmp(head + 4, "iCCP", 4) == 0) {
            ProfileBytes data;  // type and data, for the CRC
            uint8_t crcField[4];
            if (!src.ReadVector(pos + 4, uint64_t{length} + 4, data) ||
                !src.Read(pos + 8 + length, 4, crcField))
                return std::nullopt;
            if (crc32(0, data.data(), static_cast<uInt>(data.size())) == Get32(crcField, true)) {
                data.erase(data.begin(), data.begin() + 4);
                return ProfileOfIccp(data);
            }
        } else if (std::memcmp(head + 4, "PLTE", 4) == 0 || std::memcmp(head + 4, "IDAT", 4) == 0 ||
                   std::memcmp(head + 4, "IEND", 4) == 0) {
            return std::nullopt;
        }
        pos += uint64_t{length} + 12;
    }
}

}  // namespace macsys::icc
