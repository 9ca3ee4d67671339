// Bounded random-access reads over a file's bytes, in memory or on disk.
// The container readers (TIFF, JPEG, PNG, Photoshop, EPS) take every offset
// from the file itself, so every read goes through here and is checked
// against the source's size without overflow: a read that would reach past
// the end fails as a whole and never hands back a partial buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace macsys::icc {

// The largest profile any container may yield. Real profiles are a few
// kilobytes to a few megabytes; device-link and large-LUT profiles stay well
// under this.
inline constexpr uint64_t kMaxProfileSize = 64u * 1024u * 1024u;

class ByteSource {
public:
    virtual ~ByteSource() = default;
    uint64_t Size() const { return size_; }

    // True when [offset, offset + count) lies inside the source.
    bool Contains(uint64_t offset, uint64_t count) const
    {
        return offset <= size_ && count <= size_ - offset;
    }
    // Reads exactly `count` bytes at `offset`; false when any of them lies
    // past the end or the read fails.
    bool Read(uint64_t offset, size_t count, uint8_t* out);
    // Reads `count` bytes into `out` (resized); false as above, and for a
    // count over kMaxProfileSize, the most any reader needs at once.
    bool ReadVector(uint64_t offset, uint64_t count, std::vector<uint8_t>& out);

protected:
    explicit ByteSource(uint64_t size) : size_(size) {}

private:
    // Reads inside the bounds already checked by Read().
    virtual bool ReadAt(uint64_t offset, size_t count, uint8_t* out) = 0;
    uint64_t size_;
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : ByteSource(size), data_(data) {}

private:
    bool ReadAt(uint64_t offset, size_t count, uint8_t* out) override;
    const uint8_t* data_;
};

// A regular file opened read-only; its size is taken once at open, so a file
// that shrinks meanwhile makes reads fail instead of returning short data.
// Small reads are served from one block read ahead, so walking a file's
// structure 2, 4 or 8 bytes at a time costs a system call a block, not one
// a field.
class FileSource final : public ByteSource {
public:
    // Opens `path`; Ok() is false when it cannot be opened or is not a
    // regular file.
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool Ok() const { return fd_ >= 0; }

    struct Opened {
        int fd;
        uint64_t size;
    };

private:
    explicit FileSource(Opened opened) : ByteSource(opened.size), fd_(opened.fd) {}
    static constexpr size_t kBlock = 4096;
    bool ReadAt(uint64_t offset, size_t count, uint8_t* out) override;
    bool ReadFromFile(uint64_t offset, size_t count, uint8_t* out);
    int fd_ = -1;
    std::vector<uint8_t> block_;
    uint64_t blockAt_ = 0;
};

// Big- and little-endian fields of a buffer already read.
inline uint16_t Get16(const uint8_t* p, bool bigEndian)
{
    return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1])
                     : static_cast<uint16_t>(p[1] << 8 | p[0]);
}
inline uint32_t Get32(const uint8_t* p, bool bigEndian)
{
    return bigEndian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                     : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

}  // namespace macsys::icc
