// Bounded reads of a picture file for the header readers: every read names
// its offset and size, and a read past the end gives what is there, so no
// reader can run off the file. A small file is read whole, with one system
// call, when it is opened: the sniff, the format's reader and the preview
// decoder then share those bytes instead of reading the file again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace xthost::import {

// What tells one file from another, and a file from itself changed: its
// device and inode, size and modification time.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

class FileBytes {
public:
    // Opens `path` for reading; ok() tells whether it worked, error() why not.
    // Only a regular file opens: a FIFO, a device or a folder is refused at
    // once, without waiting on it.
    explicit FileBytes(const std::filesystem::path& path);
    // Bytes read before (heldBytes() of an earlier FileBytes), read again
    // under the name of the file they came from, without the file.
    FileBytes(const std::filesystem::path& path,
              std::shared_ptr<const std::vector<unsigned char>> bytes);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    bool ok() const { return fd_ >= 0 || held_; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }
    std::uint64_t size() const { return size_; }
    // The file's identity when it was opened (all zero for bytes held
    // without the file, or taken from a look).
    const FileIdentity& identity() const { return identity_; }

    // Files up to this size are held whole from the open on.
    static constexpr std::uint64_t kHeldWhole = 64 * 1024;
    // The whole file's bytes when they are held; null when not. They stay
    // as they were read, whatever is written to the file later.
    const std::shared_ptr<const std::vector<unsigned char>>& heldBytes() const { return whole_; }

    // Up to `count` bytes at `offset`; fewer (or none) at the end of the file.
    std::vector<unsigned char> read(std::uint64_t offset, std::size_t count) const;
    // The same into `out` (room for `count`); how many bytes it got.
    std::size_t readInto(std::uint64_t offset, std::size_t count, unsigned char* out) const;
    // Exactly `count` bytes at `offset` into `out`; false when the file is
    // shorter or cannot be read.
    bool readExact(std::uint64_t offset, std::size_t count, unsigned char* out) const;

    // The libraries that read a file themselves get the file opened here, so
    // what they read is the file that was checked. A new descriptor of it,
    // at its start (the caller closes it); -1 when it cannot be had (as for
    // bytes held without the file).
    int duplicate() const;
    // The same as a stdio stream (the caller closes it), over the bytes
    // held when the file is held whole; null when none.
    std::FILE* openStream() const;

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    FileIdentity identity_;
    std::string error_;
    std::shared_ptr<const std::vector<unsigned char>> whole_;  // the bytes when held whole
    bool held_ = false;
};

// Room for the message of a library that reads a header from a stdio stream.
constexpr std::size_t kLibraryMessageSize = 256;

// The header of a picture that a library reads from a stdio stream:
// `readHeader(file, message)` reads it, with room for the library's message
// (kLibraryMessageSize); the stream is closed again whatever it answered.
// False with *error set ("cannot be opened", or "not a readable FORMAT: "
// and the message) when the file or its header cannot be read.
template <class ReadHeader>
bool ReadHeaderFromStream(const FileBytes& bytes, const char* format, std::string* error,
                          ReadHeader readHeader)
{
    std::FILE* file = bytes.openStream();
    if (file == nullptr) {
        *error = "cannot be opened";
        return false;
    }
    char message[kLibraryMessageSize] = {};
    bool read = readHeader(file, message);
    std::fclose(file);
    if (!read)
        *error = std::string("not a readable ") + format + ": " + message;
    return read;
}

// Big- and little-endian numbers out of a byte buffer (the caller checks
// that the bytes are there).
inline std::uint16_t BigEndian16(const unsigned char* p) { return std::uint16_t(p[0] << 8 | p[1]); }
inline std::uint32_t BigEndian32(const unsigned char* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline std::uint16_t LittleEndian16(const unsigned char* p)
{
    return std::uint16_t(p[1] << 8 | p[0]);
}
inline std::uint32_t LittleEndian32(const unsigned char* p)
{
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

}  // namespace xthost::import
