// The content type of a file, from its name and first bytes.
#include <platform/MimeApps.h>
#include <platform/PosixFiles.h>

#include "desktop/file_stamps.h"
#include "desktop/glib_util.h"
#include "files/PosixCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace macsys {
namespace {

// As much of the file as the shared MIME database's magic rules look at
// in practice; GIO's own local-file sniffing reads the same amount.
constexpr size_t kSniffBytes = 4096;

// Special files are named by their kind and never opened: opening a FIFO
// would wait for a writer.
const char* SpecialFileType(mode_t mode)
{
    if (S_ISDIR(mode))
        return "inode/directory";
    if (S_ISCHR(mode))
        return "inode/chardevice";
    if (S_ISBLK(mode))
        return "inode/blockdevice";
    if (S_ISFIFO(mode))
        return "inode/fifo";
    if (S_ISSOCK(mode))
        return "inode/socket";
    return nullptr;
}

// The first bytes of the file, or none when it cannot be read (the name
// alone then decides).
std::string FirstBytes(const std::string& path)
{
    // A small file read already in this look is not read again.
    if (std::shared_ptr<const std::string> bytes = SmallFileInLook(path))
        return bytes->substr(0, kSniffBytes);
    std::string data(kSniffBytes, '\0');
    // Non-blocking, and read only when it is still a regular file: the item
    // may have been replaced by a FIFO since it was looked at.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return {};
    }
    // A regular file's size says where it ends; one that says 0 (as some
    // virtual files do) is read until the end shows.
    if (info.st_size > 0 && size_t(info.st_size) < data.size())
        data.resize(size_t(info.st_size));
    size_t have = 0;
    while (have < data.size()) {
        const ssize_t n = read(fd, data.data() + have, data.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        have += size_t(n);
    }
    close(fd);
    data.resize(have);
    return data;
}

std::string GuessContentType(const std::string& path)
{
    const std::string data = FirstBytes(path);
    glib::CharPtr name(g_path_get_basename(path.c_str()));
    gboolean uncertain = FALSE;
    std::string type = glib::TakeString(g_content_type_guess(
        name.get(), reinterpret_cast<const guchar*>(data.data()), data.size(), &uncertain));
    return type.empty() ? "application/octet-stream" : type;
}

// The types of the last files asked about: the picture window asks for the
// type of its file for the default application and again for the file's
// icon. A file is read again once it changed (the stamps of its identity,
// size and times).
KeptReadings<DesktopResult<std::string>> gKeptTypes(16, FileStamps::Check::stats);

}  // namespace

std::string ContentTypeOfName(const std::string& name)
{
    gboolean uncertain = FALSE;
    std::string type = glib::TakeString(g_content_type_guess(name.c_str(), nullptr, 0, &uncertain));
    return type.empty() ? "application/octet-stream" : type;
}

DesktopResult<std::string> ContentTypeOfFile(const std::string& path)
{
    if (path.empty())
        return {DesktopError::notFound, {}};
    // The answer for a missing or special file is kept too: the file made,
    // or replaced by another kind, changes the stamp.
    return gKeptTypes.Get(path, [&](FileStamps* stamps) -> DesktopResult<std::string> {
        stamps->Add(path);
        files::FileStatus info;
        if (files::sysStatPath(path.c_str(), &info) != 0)
            return {DesktopError::notFound, {}};
        if (const char* special = SpecialFileType(mode_t(info.mode)))
            return {DesktopError::none, special};
        return {DesktopError::none, GuessContentType(path)};
    });
}

}  // namespace macsys
