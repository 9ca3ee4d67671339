#include "host/OutputFiles.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xthost {
namespace {

// The longest name the file system of `folder` holds.
long LongestName(const std::filesystem::path& folder)
{
    const long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? longest : NAME_MAX;
}

// Writes all of `bytes` to `fd`: 0 or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        bytes.remove_prefix(std::size_t(n));
    }
    return 0;
}

// The mode a file made with 0666 gets under the process's umask, which a
// new file made by mkstemp (0600) is given before it takes its place.
mode_t CreatedMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string* error)
{
    const std::filesystem::path folder = path.parent_path();
    const std::string name = path.filename().string();
    const long longest = LongestName(folder);
    if (long(name.size()) > longest) {
        *error = path.string() +
                 ": the name is too long for its file system: " + std::to_string(name.size()) +
                 " bytes, at most " + std::to_string(longest);
        return false;
    }
    // The new file's name: ".NAME.XXXXXX", or a short one when that would
    // not fit.
    std::string copyName = "." + name + ".XXXXXX";
    if (long(copyName.size()) > longest)
        copyName = ".xthost.XXXXXX";
    std::string copy = (folder / copyName).string();
    std::vector<char> pattern(copy.begin(), copy.end());
    pattern.push_back('\0');
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    copy.assign(pattern.data());
    int failed = WriteAll(fd, bytes);
    if (failed == 0 && ::fchmod(fd, CreatedMode()) != 0)
        failed = errno;
    if (::close(fd) != 0 && failed == 0)
        failed = errno;
    if (failed == 0 && ::rename(copy.c_str(), path.c_str()) != 0)
        failed = errno;
    if (failed != 0) {
        ::unlink(copy.c_str());
        *error = path.string() + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

}  // namespace xthost
