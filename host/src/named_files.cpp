#include "host/NamedFiles.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace xthost {

std::filesystem::path NamedFiles::defaultFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (config != nullptr && config[0] == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr)
        base = std::filesystem::path(home) / ".config";
    else
        base = "/tmp";
    return base / "xthost" / "XTension Files";
}

std::filesystem::path NamedFiles::pathFor(const std::string& name) const
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return {};
    return folder_ / name;
}

OSErr NamedFiles::open(const std::string& name, SInt8 permission, FSIORefNum* refNum)
{
    std::filesystem::path path = pathFor(name);
    if (path.empty())
        return -37;  // bdNamErr
    FSRef ref;
    Boolean isDirectory = false;
    OSErr err = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isDirectory);
    if (err != noErr)
        return err;
    if (isDirectory)
        return -43;
    HFSUniStr255 fork;
    FSGetDataForkName(&fork);
    FSIORefNum opened = 0;
    err = FSOpenFork(&ref, fork.length, fork.unicode, permission, &opened);
    if (err != noErr)
        return err;
    open_.insert(opened);
    *refNum = opened;
    return noErr;
}

OSErr NamedFiles::create(const std::string& name)
{
    std::filesystem::path path = pathFor(name);
    if (path.empty())
        return -37;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? OSErr(-48) : OSErr(-36);  // dupFNErr, ioErr
    ::close(fd);
    return noErr;
}

OSErr NamedFiles::close(FSIORefNum refNum)
{
    if (open_.erase(refNum) == 0)
        return -51;  // rfNumErr
    return FSClose(refNum);
}

}  // namespace xthost
