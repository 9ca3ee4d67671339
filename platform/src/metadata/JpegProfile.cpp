// JPEG: the profile is split over APP2 segments that start with
// "ICC_PROFILE\0", a sequence number (from 1) and the number of chunks.
// Segments are walked from the start of the file up to the first scan,
// where the headers end. As libjpeg's jpeg_read_icc_profile decides, a chunk
// numbered 0 or past the count, a count that differs between chunks, a
// chunk given twice or one missing means there is no usable profile.
#include <array>
#include <cstring>

#include "metadata/EmbeddedProfile.h"

namespace macsys::icc {
namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kSOI = 0xD8, kEOI = 0xD9, kSOS = 0xDA, kAPP2 = 0xE2, kTEM = 0x01;
constexpr uint8_t kRST0 = 0xD0, kRST7 = 0xD7;
constexpr char kIccIdent[] = "ICC_PROFILE";          // with its NUL: 12 bytes
constexpr size_t kIccHeader = sizeof kIccIdent + 2;  // identifier, sequence, count

struct Chunk {
    uint64_t offset = 0;  // of the profile bytes
    uint32_t size = 0;
    bool present = false;
};

// The chunks found so far, by sequence number; `broken` once any chunk
// contradicts another.
struct ChunkTable {
    std::array<Chunk, 256> bySeq{};
    unsigned count = 0;
    bool broken = false;

    void Add(uint8_t seq, uint8_t total, uint64_t offset, uint32_t size)
    {
        if (seq == 0 || total == 0 || seq > total || (count != 0 && total != count) ||
            bySeq[seq].present) {
            broken = true;
            return;
        }
        count = total;
        bySeq[seq] = {offset, size, true};
    }
};

// Reads one APP2 segment's payload head and records it when it is a chunk.
void NoteApp2(ByteSource& src, uint64_t payload, uint32_t payloadSize, ChunkTable& table)
{
    uint8_t head[kIccHeader];
    if (payloadSize < kIccHeader || !src.Read(payload, sizeof head, head))
        return;
    if (std::memcmp(head, kIccIdent, sizeof kIccIdent) != 0)
        return;
    table.Add(head[sizeof kIccIdent], head[sizeof kIccIdent + 1], payload + kIccHeader,
              payloadSize - static_cast<uint32_t>(kIccHeader));
}

// Walks the marker segments from just after SOI until the first scan, the
// end of the image, or a break in the structure.
void CollectChunks(ByteSource& src, ChunkTable& table)
{
    uint64_t pos = 2;
    for (;;) {
        uint8_t byte;
        if (!src.Read(pos, 1, &byte) || byte != kMarkerPrefix)
            return;
        uint8_t marker = kMarkerPrefix;
        while (marker == kMarkerPrefix) {  // any number of fill bytes
            if (!src.Read(++pos, 1, &marker))
                return;
        }
        ++pos;
        if (marker == kSOS || marker == kEOI || marker == kSOI || marker == 0)
            return;
        if (marker == kTEM || (marker >= kRST0 && marker <= kRST7))
            continue;  // no length
        uint8_t lengthField[2];
        if (!src.Read(pos, 2, lengthField))
            return;
        uint32_t length = Get16(lengthField, true);  // counts itself
        if (length < 2 || !src.Contains(pos, length))
            return;
        if (marker == kAPP2)
            NoteApp2(src, pos + 2, length - 2, table);
        pos += length;
    }
}

}  // namespace

std::optional<ProfileBytes> FindJpegProfile(ByteSource& src)
{
    uint8_t soi[2];
    if (!src.Read(0, 2, soi) || soi[0] != kMarkerPrefix || soi[1] != kSOI)
        return std::nullopt;
    ChunkTable table;
    CollectChunks(src, table);
    if (table.broken || table.count == 0)
        return std::nullopt;

    uint64_t total = 0;
    for (unsigned seq = 1; seq <= table.count; ++seq) {
        if (!table.bySeq[seq].present)
            return std::nullopt;
        total += table.bySeq[seq].size;
    }
    if (total > kMaxProfileSize)
        return std::nullopt;
    ProfileBytes profile(static_cast<size_t>(total));
    size_t at = 0;
    for (unsigned seq = 1; seq <= table.count; ++seq) {
        const Chunk& chunk = table.bySeq[seq];
        if (!src.Read(chunk.offset, chunk.size, profile.data() + at))
            return std::nullopt;
        at += chunk.size;
    }
    return profile;
}

}  // namespace macsys::icc
