#include "files/PosixCalls.h"

#include <platform/PosixFiles.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <unordered_map>

namespace macsys {
namespace {
std::atomic<long> gSystemCalls{0};

// The canonical forms, and the statuses, read while a ResolvedPathScope is
// alive.
struct ResolvedPaths {
    std::mutex lock;
    int scopes = 0;
    std::atomic<uint64_t> look{0};  // 0 while no scope is alive
    uint64_t looks = 0;             // looks begun so far
    std::unordered_map<std::string, std::string> canonical;
    std::unordered_map<std::string, files::FileStatus> status;
    std::unordered_map<std::string, std::shared_ptr<const std::string>> bytes;
    // The canonical forms of folders, kept while a FolderPathsForRun is
    // alive (across looks): a run looks at each of its inputs once, so what
    // a folder resolved to when the run first met it holds for all of the
    // run's files in it.
    int runs = 0;
    std::unordered_map<std::string, std::string> folders;
};
ResolvedPaths& Resolved()
{
    static ResolvedPaths* paths = new ResolvedPaths;  // never destroyed: used until exit
    return *paths;
}
}  // namespace

void ForgetResolvedPaths()
{
    ResolvedPaths& paths = Resolved();
    std::lock_guard<std::mutex> hold(paths.lock);
    paths.canonical.clear();
    paths.status.clear();
    paths.bytes.clear();
    paths.folders.clear();
    if (paths.scopes > 0)
        paths.look = ++paths.looks;
}

long FileSystemCallCount() { return gSystemCalls.load(); }

std::uint64_t CurrentFileLook() { return files::CurrentLook(); }

std::shared_ptr<const std::string> SmallFileInLook(const std::string& posixPath)
{
    files::FileStatus status;
    if (files::sysStatPath(posixPath.c_str(), &status) != 0)
        return nullptr;
    return files::sysSmallFileInLook(posixPath.c_str(), status);
}

int StatInLook(const std::string& posixPath, struct stat* out)
{
    files::FileStatus status;
    if (int r = files::sysStatPath(posixPath.c_str(), &status); r < 0)
        return r;
    *out = {};
    out->st_dev = makedev(unsigned(status.device >> 32), unsigned(status.device & 0xFFFFFFFFu));
    out->st_ino = ino_t(status.inode);
    out->st_mode = mode_t(status.mode);
    out->st_size = off_t(status.size);
    out->st_blocks = blkcnt_t(status.blocks);
    out->st_uid = uid_t(status.uid);
    out->st_gid = gid_t(status.gid);
    out->st_mtim = {time_t(status.mtimeSec), long(status.mtimeNsec)};
    out->st_ctim = {time_t(status.ctimeSec), long(status.ctimeNsec)};
    return 0;
}

ResolvedPathScope::ResolvedPathScope()
{
    ResolvedPaths& paths = Resolved();
    std::lock_guard<std::mutex> hold(paths.lock);
    if (paths.scopes++ == 0)
        paths.look = ++paths.looks;
}

ResolvedPathScope::~ResolvedPathScope()
{
    ResolvedPaths& paths = Resolved();
    std::lock_guard<std::mutex> hold(paths.lock);
    if (--paths.scopes == 0) {
        paths.canonical.clear();
        paths.status.clear();
        paths.bytes.clear();
        paths.look = 0;
    }
}

FolderPathsForRun::FolderPathsForRun()
{
    ResolvedPaths& paths = Resolved();
    std::lock_guard<std::mutex> hold(paths.lock);
    ++paths.runs;
}

FolderPathsForRun::~FolderPathsForRun()
{
    ResolvedPaths& paths = Resolved();
    std::lock_guard<std::mutex> hold(paths.lock);
    if (--paths.runs == 0)
        paths.folders.clear();
}

namespace files {
namespace {

void count() { ++gSystemCalls; }

// A change made through the File Manager (a write, a new length, a new
// name, folder or attribute) makes every status read in the scope stale.
void forgetStatuses()
{
    ResolvedPaths& paths = Resolved();
    std::lock_guard<std::mutex> hold(paths.lock);
    paths.status.clear();
    paths.bytes.clear();
    if (paths.scopes > 0)
        paths.look = ++paths.looks;
}

// Runs `call` until it is not interrupted; returns its result or -errno.
template <typename F>
long retrying(F call)
{
    for (;;) {
        // Inside the loop, so an interrupted call is counted once for each attempt.
        count();
        long result = call();
        if (result >= 0)
            return result;
        if (errno != EINTR)
            return -errno;
    }
}

void fromStatx(const struct statx& sx, FileStatus* out)
{
    // Major number in the upper 32 bits, minor in the lower: 8 and 1 give 0x800000001.
    out->device = (uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    out->inode = sx.stx_ino;
    // The kernel sets this bit only if the file system supplied a birth time; without it the
    // fields are zeroed rather than read.
    out->hasBirthTime = (sx.stx_mask & STATX_BTIME) != 0;
    out->birthSec = out->hasBirthTime ? sx.stx_btime.tv_sec : 0;
    out->birthNsec = out->hasBirthTime ? sx.stx_btime.tv_nsec : 0;
    out->isDirectory = S_ISDIR(sx.stx_mode);
    out->isRegular = S_ISREG(sx.stx_mode);
    out->mode = sx.stx_mode;
    out->size = int64_t(sx.stx_size);
    out->blocks = int64_t(sx.stx_blocks);
    out->uid = sx.stx_uid;
    out->gid = sx.stx_gid;
    out->mtimeSec = sx.stx_mtime.tv_sec;
    out->mtimeNsec = sx.stx_mtime.tv_nsec;
    out->ctimeSec = sx.stx_ctime.tv_sec;
    out->ctimeNsec = sx.stx_ctime.tv_nsec;
}

constexpr unsigned kStatxMask = STATX_BASIC_STATS | STATX_BTIME;

}  // namespace

int sysOpen(const char* path, int flags, mode_t mode)
{
    if (flags & (O_CREAT | O_TRUNC))
        forgetStatuses();
    return int(retrying([&] { return long(::open(path, flags | O_CLOEXEC, mode)); }));
}

int sysClose(int fd)
{
    // close() is not retried: the descriptor is released even when it fails.
    count();
    // EINTR is reported as success: the descriptor is gone, and closing it again could hit one
    // that another thread has just opened.
    return ::close(fd) == 0 ? 0 : (errno == EINTR ? 0 : -errno);
}

long sysPread(int fd, void* buffer, size_t count, int64_t offset)
{
    return retrying([&] { return long(::pread(fd, buffer, count, off_t(offset))); });
}

long sysPwrite(int fd, const void* buffer, size_t count, int64_t offset)
{
    forgetStatuses();
    return retrying([&] { return long(::pwrite(fd, buffer, count, off_t(offset))); });
}

int sysFtruncate(int fd, int64_t length)
{
    forgetStatuses();
    return int(retrying([&] { return long(::ftruncate(fd, off_t(length))); }));
}

int sysStatPath(const char* path, FileStatus* out)
{
    ResolvedPaths& paths = Resolved();
    {
        std::lock_guard<std::mutex> hold(paths.lock);
        if (paths.scopes > 0) {
            if (auto known = paths.status.find(path); known != paths.status.end()) {
                *out = known->second;
                return 0;
            }
        }
    }
    struct statx sx {};
    long r = retrying([&] { return long(::statx(AT_FDCWD, path, 0, kStatxMask, &sx)); });
    if (r < 0)
        return int(r);
    fromStatx(sx, out);
    std::lock_guard<std::mutex> hold(paths.lock);
    if (paths.scopes > 0)
        paths.status.emplace(path, *out);
    return 0;
}

std::shared_ptr<const std::string> sysSmallFileInLook(const char* path, const FileStatus& status)
{
    if (!status.isRegular || status.size > kLookFileBytes)
        return nullptr;
    ResolvedPaths& paths = Resolved();
    {
        std::lock_guard<std::mutex> hold(paths.lock);
        if (paths.scopes > 0)
            if (auto known = paths.bytes.find(path); known != paths.bytes.end())
                return known->second;
    }
    // Non-blocking: the object may have been replaced by a FIFO since its
    // status was read (a read of one fails).
    const int fd = sysOpen(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    auto bytes = std::make_shared<std::string>(size_t(status.size), '\0');
    long got = bytes->empty() ? 0 : sysPread(fd, bytes->data(), bytes->size(), 0);
    sysClose(fd);
    if (got != long(bytes->size()))
        return nullptr;  // not as its status says: changed meanwhile
    std::lock_guard<std::mutex> hold(paths.lock);
    if (paths.scopes > 0)
        paths.bytes.emplace(path, bytes);
    return bytes;
}

int sysStatFd(int fd, FileStatus* out)
{
    struct statx sx {};
    // The empty path with AT_EMPTY_PATH makes statx describe the descriptor itself.
    long r = retrying([&] { return long(::statx(fd, "", AT_EMPTY_PATH, kStatxMask, &sx)); });
    if (r < 0)
        return int(r);
    fromStatx(sx, out);
    return 0;
}

namespace {

// The canonical form of the absolute `path` from its folder's, resolved once
// for the run, and one lstat of its last name: realpath reads the link of
// every component, and a run's files share a few folders. False when the
// shortcut does not apply (no run, a relative path, a last name that is a
// link, "." or "..", anything that fails): realpath then answers, with its
// own error.
bool canonicalThroughFolder(const char* path, std::string* out)
{
    const std::string_view whole(path);
    const std::size_t slash = whole.rfind('/');
    if (whole.empty() || whole.front() != '/' || slash == std::string_view::npos)
        return false;
    const std::string_view name = whole.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    const std::string folder(slash == 0 ? std::string_view("/") : whole.substr(0, slash));
    ResolvedPaths& paths = Resolved();
    std::string folderCanonical;
    {
        std::lock_guard<std::mutex> hold(paths.lock);
        if (paths.runs == 0)
            return false;
        if (auto known = paths.folders.find(folder); known != paths.folders.end())
            folderCanonical = known->second;
    }
    if (folderCanonical.empty()) {
        count();
        char* resolved = ::realpath(folder.c_str(), nullptr);
        if (!resolved)
            return false;
        folderCanonical = resolved;
        std::free(resolved);
        std::lock_guard<std::mutex> hold(paths.lock);
        if (paths.runs > 0)
            paths.folders.emplace(folder, folderCanonical);
    }
    struct statx sx {};
    if (retrying([&] {
            return long(::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, STATX_TYPE, &sx));
        }) < 0 ||
        S_ISLNK(sx.stx_mode))
        return false;
    out->assign(folderCanonical);
    if (folderCanonical != "/")
        out->push_back('/');
    out->append(name);
    return true;
}

}  // namespace

int sysRealPath(const char* path, std::string* out)
{
    ResolvedPaths& paths = Resolved();
    {
        std::lock_guard<std::mutex> hold(paths.lock);
        if (paths.scopes > 0) {
            if (auto known = paths.canonical.find(path); known != paths.canonical.end()) {
                *out = known->second;
                return 0;
            }
        }
    }
    if (!canonicalThroughFolder(path, out)) {
        count();
        char* resolved = ::realpath(path, nullptr);
        if (!resolved)
            return -errno;
        *out = resolved;
        std::free(resolved);
    }
    std::lock_guard<std::mutex> hold(paths.lock);
    if (paths.scopes > 0)
        paths.canonical.emplace(path, *out);
    return 0;
}

long sysGetXattr(const char* path, const char* name, void* value, size_t size)
{
    return retrying([&] { return long(::getxattr(path, name, value, size)); });
}

int sysSetXattr(const char* path, const char* name, const void* value, size_t size)
{
    forgetStatuses();
    return int(retrying([&] { return long(::setxattr(path, name, value, size, 0)); }));
}

int sysListFolder(const char* path, std::vector<std::string>* names)
{
    count();
    DIR* dir = ::opendir(path);
    if (!dir)
        return -errno;
    names->clear();
    for (;;) {
        // readdir returns null both at the end and on an error; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        struct dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        count();
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names->emplace_back(name);
    }
    // Saved before closedir, which may change errno.
    int error = errno;
    ::closedir(dir);
    count();
    if (error)
        return -error;
    // readdir gives no fixed order; sorting makes results that depend on the first match
    // repeatable.
    std::sort(names->begin(), names->end());
    return 0;
}

int sysReadWholeFile(const char* path, std::string* contents)
{
    int fd = sysOpen(path, O_RDONLY);
    if (fd < 0)
        return fd;
    contents->clear();
    char buffer[8192];
    // Reads until 0 bytes come back instead of asking for the size, since files under /proc report
    // a size of 0.
    for (;;) {
        long n = retrying([&] { return long(::read(fd, buffer, sizeof buffer)); });
        if (n < 0) {
            sysClose(fd);
            return int(n);
        }
        if (n == 0)
            break;
        contents->append(buffer, size_t(n));
    }
    sysClose(fd);
    return 0;
}

int sysMakeFolder(const char* path, mode_t mode)
{
    ForgetResolvedPaths();
    return int(retrying([&] { return long(::mkdir(path, mode)); }));
}

int sysRename(const char* from, const char* to)
{
    // Renaming a folder changes the canonical form of everything below it, so the whole cache
    // goes, not just the entry for `from`.
    ForgetResolvedPaths();
    return int(retrying([&] { return long(::rename(from, to)); }));
}

uint64_t CurrentLook() { return Resolved().look.load(); }

}  // namespace files
}  // namespace macsys
