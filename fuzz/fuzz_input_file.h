// Hands a fuzz input to a reader as a real file, so the reader runs over the
// File Manager exactly as in the plug-in: the bytes are written to one
// scratch file (under /dev/shm when there is one, else $TMPDIR or /tmp) and
// its FSRef is given out. The folder is removed when the process exits.
#pragma once

#include <Files.h>

#include "sanitizer_options.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace zpfuzz
{

class ScratchInput
{
public:
    ScratchInput()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (tmp ? tmp : "/tmp");
        std::string folder = base + "/zpfuzz-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) {
            std::abort();
        }
        folder_ = folder;
        path_ = folder + "/input";
    }
    ~ScratchInput()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Replaces the file's contents with `data` and gives its path.
    const std::string& WritePath(const uint8_t* data, size_t size) const
    {
        WriteBytes(data, size);
        return path_;
    }

    // Replaces the file's contents with `data` and gives its FSRef.
    FSRef Write(const uint8_t* data, size_t size) const
    {
        WriteBytes(data, size);
        FSRef ref;
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path_.c_str()), &ref, nullptr) != noErr) {
            std::abort();
        }
        return ref;
    }

private:
    void WriteBytes(const uint8_t* data, size_t size) const
    {
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::abort();
        }
        for (size_t done = 0; done < size;) {
            const ssize_t n = write(fd, data + done, size - done);
            if (n <= 0) {
                std::abort();
            }
            done += size_t(n);
        }
        close(fd);
    }

    std::string folder_;
    std::string path_;
};

inline const ScratchInput& Scratch()
{
    static const ScratchInput input;
    return input;
}

inline FSRef InputAsFile(const uint8_t* data, size_t size) { return Scratch().Write(data, size); }

// The path of a scratch file holding `data` (for the host's readers).
inline const std::string& InputAsPath(const uint8_t* data, size_t size)
{
    return Scratch().WritePath(data, size);
}

} // namespace zpfuzz
