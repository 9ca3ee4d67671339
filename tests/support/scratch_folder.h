// A scratch folder for one test: made under $TMPDIR (default /tmp), removed
// with everything in it when the object goes.
#pragma once

#include <Files.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zptest
{

class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes `size` bytes to a new file `name` in the folder (replacing one
    // of that name) and gives its FSRef; a failure fails the test.
    FSRef Write(const std::string& name, const void* bytes, size_t size) const;
    FSRef Write(const std::string& name, const std::vector<UInt8>& bytes) const
    {
        return Write(name, bytes.data(), bytes.size());
    }
    FSRef Write(const std::string& name, const std::string& text) const
    {
        return Write(name, text.data(), text.size());
    }

private:
    std::filesystem::path path_;
};

// The FSRef of an existing file; a failure fails the test.
FSRef RefForFile(const std::filesystem::path& file);

} // namespace zptest
