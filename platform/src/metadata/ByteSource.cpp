#include "metadata/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace macsys::icc {

bool ByteSource::Read(uint64_t offset, size_t count, uint8_t* out)
{
    if (!Contains(offset, count))
        return false;
    return count == 0 || ReadAt(offset, count, out);
}

bool ByteSource::ReadVector(uint64_t offset, uint64_t count, std::vector<uint8_t>& out)
{
    if (!Contains(offset, count) || count > kMaxProfileSize)
        return false;
    out.resize(static_cast<size_t>(count));
    return Read(offset, out.size(), out.data());
}

bool MemorySource::ReadAt(uint64_t offset, size_t count, uint8_t* out)
{
    std::memcpy(out, data_ + offset, count);
    return true;
}

namespace {

// Opens a regular file read-only and takes its size; fd -1 on failure
// (missing, unreadable, a directory, a device or a pipe). O_NONBLOCK keeps
// a FIFO from blocking the open; regular-file reads ignore it.
FileSource::Opened OpenRegular(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {-1, 0};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        close(fd);
        return {-1, 0};
    }
    return {fd, static_cast<uint64_t>(st.st_size)};
}

}  // namespace

FileSource::FileSource(const std::string& path) : FileSource(OpenRegular(path)) {}

FileSource::~FileSource()
{
    if (fd_ >= 0)
        close(fd_);
}

bool FileSource::ReadAt(uint64_t offset, size_t count, uint8_t* out)
{
    if (count > kBlock)
        return ReadFromFile(offset, count, out);
    if (offset < blockAt_ || offset - blockAt_ > block_.size() ||
        count > block_.size() - (offset - blockAt_)) {
        // Read() has checked that [offset, offset + count) is in the file.
        block_.resize(static_cast<size_t>(std::min<uint64_t>(kBlock, Size() - offset)));
        blockAt_ = offset;
        if (!ReadFromFile(offset, block_.size(), block_.data())) {
            block_.clear();
            return false;
        }
    }
    std::memcpy(out, block_.data() + (offset - blockAt_), count);
    return true;
}

bool FileSource::ReadFromFile(uint64_t offset, size_t count, uint8_t* out)
{
    if (fd_ < 0)
        return false;
    while (count > 0) {
        ssize_t got = pread(fd_, out, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;  // error, or the file shrank under us
        out += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace macsys::icc
