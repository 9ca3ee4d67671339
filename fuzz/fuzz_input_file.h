// Hands a fuzz input to a reader as a real file, so the reader runs over the
// File Manager exactly as in the plug-in: the bytes are written to one
// scratch file (under /dev/shm when there is one, else $TMPDIR or /tmp) and
// its FSRef (or path) is given out. The folder is removed when the process
// exits. Targets that need a few files side by side (a resource folder, an
// XDG folder tree) write them with WriteNamed into the same folder. The File
// Manager keeps its folder ids there too, so a run writes nothing outside
// the scratch folder.
#pragma once

#include <Files.h>
#include <platform/PosixFiles.h>

#include "sanitizer_options.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace zpfuzz {

class ScratchInput {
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
        macsys::SetDirectoryIdFile(folder_ + "/directory-ids");
    }
    ~ScratchInput()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Replaces the contents of the file `name` of the scratch folder (made
    // with its parent folders) with `data` and gives its path.
    std::string WriteNamed(const std::string& name, const uint8_t* data, size_t size) const
    {
        const std::string path = folder_ + "/" + name;
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
        return path;
    }

    // Replaces the contents of the input file with `data` and gives its FSRef.
    FSRef Write(const uint8_t* data, size_t size) const
    {
        const std::string path = WriteNamed("input", data, size);
        FSRef ref;
        if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) != noErr) {
            std::abort();
        }
        return ref;
    }

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

inline const ScratchInput& Scratch()
{
    static const ScratchInput input;
    return input;
}

inline FSRef InputAsFile(const uint8_t* data, size_t size) { return Scratch().Write(data, size); }

// The input as the file `name` of the scratch folder; its path.
inline std::string InputAsPath(const uint8_t* data, size_t size, const std::string& name = "input")
{
    return Scratch().WriteNamed(name, data, size);
}

}  // namespace zpfuzz
