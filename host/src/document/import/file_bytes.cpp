#include "document/import/FileBytes.h"

#include <fcntl.h>
#include <platform/PosixFiles.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace xthost::import {

FileBytes::FileBytes(const std::filesystem::path& path) : path_(path)
{
    // A small file that this look at it has read already (its type was
    // guessed from it) is taken from there.
    if (std::shared_ptr<const std::string> bytes = macsys::SmallFileInLook(path.string())) {
        const auto* first = reinterpret_cast<const unsigned char*>(bytes->data());
        whole_ = std::make_shared<const std::vector<unsigned char>>(first, first + bytes->size());
        size_ = whole_->size();
        held_ = true;
        return;
    }
    // Without O_NONBLOCK, opening a FIFO waits for a writer, forever if none
    // comes; only a regular file is read, and that is known once it is open.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat info;
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode) ? "is a folder" : "is not a regular file";
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // O_NONBLOCK stays: reads of a regular file never wait on it.
    size_ = static_cast<std::uint64_t>(info.st_size);
    identity_ = {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), size_,
                 std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec)};
    if (size_ <= kHeldWhole) {
        auto whole = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(size_));
        whole->resize(readInto(0, whole->size(), whole->data()));
        // A file cut short since the status was taken is as long as what
        // was read of it.
        size_ = whole->size();
        whole_ = std::move(whole);
        held_ = true;
    }
}

FileBytes::FileBytes(const std::filesystem::path& path,
                     std::shared_ptr<const std::vector<unsigned char>> bytes)
    : path_(path), whole_(std::move(bytes))
{
    if (whole_ == nullptr) {
        error_ = "no bytes";
        return;
    }
    size_ = whole_->size();
    held_ = true;
}

int FileBytes::duplicate() const
{
    if (fd_ < 0)
        return -1;
    // The copy shares its file position with fd_ and with earlier copies, so rewinding it moves
    // them all. readInto is unaffected, since pread takes its own offset.
    const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (copy >= 0)
        ::lseek(copy, 0, SEEK_SET);
    return copy;
}

std::FILE* FileBytes::openStream() const
{
    if (held_) {
        if (whole_->empty())
            return std::tmpfile();  // fmemopen refuses an empty buffer
        return ::fmemopen(const_cast<unsigned char*>(whole_->data()), whole_->size(), "rb");
    }
    const int copy = duplicate();
    if (copy < 0)
        return nullptr;
    std::FILE* stream = ::fdopen(copy, "rb");
    if (stream == nullptr)
        ::close(copy);
    return stream;
}

FileBytes::~FileBytes()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t FileBytes::readInto(std::uint64_t offset, std::size_t count, unsigned char* out) const
{
    if (!ok() || offset >= size_)
        return 0;
    if (count > size_ - offset)
        count = static_cast<std::size_t>(size_ - offset);
    if (held_) {
        if (count != 0)
            std::memcpy(out, whole_->data() + offset, count);
        return count;
    }
    std::size_t done = 0;
    while (done < count) {
        ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::vector<unsigned char> FileBytes::read(std::uint64_t offset, std::size_t count) const
{
    std::vector<unsigned char> bytes;
    if (!ok() || offset >= size_)
        return bytes;
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset)));
    bytes.resize(readInto(offset, bytes.size(), bytes.data()));
    return bytes;
}

bool FileBytes::readExact(std::uint64_t offset, std::size_t count, unsigned char* out) const
{
    return readInto(offset, count, out) == count;
}

}  // namespace xthost::import
