// A temporary folder that is removed with everything in it (its own
// permissions given back first, for a test that took them away). Its path
// is canonical, so it compares equal to what the File Manager resolves.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zptest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` under the folder, as text.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // Writes `bytes` to the file `name` under the folder (creating folders).
    std::filesystem::path write(const std::string& name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace zptest
