/*
 * Gives a test a temporary folder that goes with its object, and reads whole files back as bytes.
 * The constructor throws if the folder cannot be made, so an existing TempDir has a real path.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zptest {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zptest-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    // Resolves symbolic links in the temporary path, so it compares equal to paths that were
    // resolved elsewhere.
    path_ = std::filesystem::canonical(pattern);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Entries cannot be removed from a folder without write permission, so the owner's rights are
    // put back first. The error codes keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, std::string_view bytes) const
{
    std::filesystem::path file = path_ / name;
    // Lets `name` contain folders, as in a/b.txt.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

// A file that cannot be opened gives an empty string, like an empty file.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace zptest
