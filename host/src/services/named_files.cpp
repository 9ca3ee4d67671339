#include "host/NamedFiles.h"

#include <platform/FileTimes.h>
#include <platform/PosixFiles.h>

#include <dirent.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace xthost {

namespace {

// The File Manager's code for what the host's own file calls met.
OSErr ErrorOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return dskFulErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return wPrErr;
    default: return ioErr;
    }
}

// Writes all of `size` bytes or fails with the errno.
int WriteAll(int fd, const char* bytes, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        bytes += n;
        size -= size_t(n);
    }
    return 0;
}

// Copies the file at `from` into the open descriptor `to`; 0 or the errno.
int CopyInto(const std::filesystem::path& from, int to)
{
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return errno;
    char buffer[8192];
    int error = 0;
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        if ((error = WriteAll(to, buffer, size_t(n))) != 0)
            break;
    }
    ::close(in);
    return error;
}

// A new file in `folder` under a new name (".NAME.XXXXXX" for the target's
// name NAME) with permissions `mode`, filled by `fill(fd)` (0 or the
// errno); empty when none can be made (the folder is full or read-only, or
// the bytes cannot be had), with the errno in `error`.
template <class Fill>
std::filesystem::path MakeFileIn(const std::filesystem::path& folder, const std::string& name,
                                 mode_t mode, int* error, Fill fill)
{
    std::string pattern = (folder / ("." + name + ".XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return {};
    }
    *error = fill(fd);
    if (*error == 0 && ::fchmod(fd, mode) != 0)
        *error = errno;
    ::close(fd);
    if (*error != 0) {
        ::unlink(pattern.c_str());
        return {};
    }
    return pattern;
}

// The permissions of the regular file `target`; nullopt when it is none.
std::optional<mode_t> ModeOf(const std::filesystem::path& target)
{
    struct stat status;
    if (::stat(target.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mode & 07777;
}

// A copy of `target` beside it, with its permissions.
std::filesystem::path MakeCopyBeside(const std::filesystem::path& target)
{
    std::optional<mode_t> mode = ModeOf(target);
    int error = 0;
    if (!mode)
        return {};
    return MakeFileIn(target.parent_path(), target.filename().string(), *mode, &error,
                      [&](int fd) { return CopyInto(target, fd); });
}

// Whether the two files hold the same bytes; false when either cannot be
// read.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b)
{
    int first = ::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int second = ::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat one, two;
    bool same = first >= 0 && second >= 0 && ::fstat(first, &one) == 0 &&
                ::fstat(second, &two) == 0 && S_ISREG(one.st_mode) && S_ISREG(two.st_mode) &&
                one.st_size == two.st_size;
    char left[8192], right[sizeof left];
    while (same) {
        ssize_t n = ::read(first, left, sizeof left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            same = n == 0;
            break;
        }
        size_t done = 0;
        while (same && done < size_t(n)) {
            ssize_t m = ::read(second, right + done, size_t(n) - done);
            if (m < 0 && errno == EINTR)
                continue;
            same = m > 0;
            if (same)
                done += size_t(m);
        }
        same = same && std::memcmp(left, right, size_t(n)) == 0;
    }
    if (first >= 0)
        ::close(first);
    if (second >= 0)
        ::close(second);
    return same;
}

// Files up to this size are saved through a memory fork; a larger one gets
// its copy beside it at once.
constexpr std::int64_t kLargestInMemory = 1024 * 1024;

// The bytes of the regular file `path` and its status as they were read,
// when it holds at most kLargestInMemory; nullopt otherwise or when it
// cannot be read.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, struct stat* status)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    if (::fstat(fd, status) == 0 && S_ISREG(status->st_mode) &&
        status->st_size <= kLargestInMemory) {
        bytes.emplace(size_t(status->st_size), '\0');
        size_t done = 0;
        // One byte more than the size asks the file whether it grew meanwhile.
        bytes->resize(bytes->size() + 1);
        for (;;) {
            ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                bytes.reset();
            if (n <= 0)
                break;
            done += size_t(n);
            if (done == bytes->size()) {
                bytes.reset();  // grew while read: another program is writing it
                break;
            }
        }
        if (bytes)
            bytes->resize(done);
    }
    ::close(fd);
    return bytes;
}

// Puts the copy in the target's place; 0 or the errno. A durable
// replacement syncs the copy's bytes first and the folder after, so the
// rename itself survives a crash.
int PutInPlace(const std::filesystem::path& copy, const std::filesystem::path& target, bool durable)
{
    if (durable) {
        int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return errno;
        int error = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        if (error != 0)
            return error;
    }
    if (::rename(copy.c_str(), target.c_str()) != 0)
        return errno;
    // The File Manager did not see this rename; a target that was a link is
    // one no longer.
    macsys::ForgetResolvedPaths();
    if (!durable)
        return 0;
    int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);  // the rename has happened; a failed folder sync cannot undo it
        ::close(folder);
    }
    return 0;
}

// A copy left beside the file NAME by a save that never finished (the
// process was killed between making it and renaming it): ".NAME.XXXXXX", a
// regular file of this user not changed for a while, that no live process
// has open.
constexpr std::int64_t kStaleCopySeconds = 60;

bool IsCopyName(const std::string& entry, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i])))
            return false;
    return true;
}

// Whether any process this user can see has the file (device, inode) open.
bool OpenByAnyProcess(dev_t device, ino_t inode)
{
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return true;  // cannot tell: keep the copy
    bool found = false;
    while (!found) {
        const dirent* process = ::readdir(processes);
        if (process == nullptr)
            break;
        if (!std::isdigit(static_cast<unsigned char>(process->d_name[0])))
            continue;
        const std::string fds = std::string("/proc/") + process->d_name + "/fd";
        DIR* open = ::opendir(fds.c_str());
        if (open == nullptr)
            continue;
        while (const dirent* fd = ::readdir(open)) {
            struct stat status;
            if (fd->d_name[0] != '.' && ::stat((fds + "/" + fd->d_name).c_str(), &status) == 0 &&
                status.st_dev == device && status.st_ino == inode) {
                found = true;
                break;
            }
        }
        ::closedir(open);
    }
    ::closedir(processes);
    return found;
}

void RemoveStaleCopies(const std::filesystem::path& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> copies;
    while (const dirent* entry = ::readdir(dir))
        if (IsCopyName(entry->d_name, name))
            copies.push_back(entry->d_name);
    ::closedir(dir);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (const std::string& copy : copies) {
        const std::filesystem::path path = folder / copy;
        struct stat status;
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == ::geteuid() &&
            now.tv_sec - status.st_mtim.tv_sec >= kStaleCopySeconds &&
            !OpenByAnyProcess(status.st_dev, status.st_ino))
            ::unlink(path.c_str());
    }
}

// A file the user locked (no write permission for its owner) or that cannot
// be opened for writing is not written: its replacement would ignore both.
bool CanBeWritten(const std::filesystem::path& target)
{
    struct stat status;
    if (::stat(target.c_str(), &status) != 0)
        return true;  // no file yet: the open says so
    if (S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) == 0)
        return false;
    int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno != EACCES && errno != EPERM && errno != EROFS;
    ::close(fd);
    return true;
}

using macsys::Nanoseconds;

}  // namespace

std::optional<NamedFiles::Stamp> NamedFiles::StampOf(const std::filesystem::path& file)
{
    struct stat status;
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return StampOfStatus(status);
}

NamedFiles::Stamp NamedFiles::StampOfStatus(const struct stat& status)
{
    return Stamp{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino),
                 std::int64_t(status.st_size), Nanoseconds(status.st_mtim),
                 Nanoseconds(status.st_ctim)};
}

bool NamedFiles::Settled(const Stamp& stamp)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now) - stamp.changed > macsys::kUnsettledNanoseconds;
}

std::optional<NamedFiles::Known> NamedFiles::currentBytes(const std::filesystem::path& target)
{
    std::optional<Stamp> now = StampOf(target);
    if (!now)
        return std::nullopt;
    if (known_ && known_->target == target && known_->stamp == now)
        return known_;
    struct stat status;
    std::optional<std::string> bytes = ReadSmallFile(target, &status);
    if (!bytes)
        return std::nullopt;
    Known read{target, StampOfStatus(status), std::move(*bytes)};
    // A file changed within the times' granularity of its stamp could
    // change again unseen: such a stamp proves nothing later.
    if (!Settled(*read.stamp))
        read.stamp.reset();
    known_ = read;
    return read;
}

void NamedFiles::removeStaleCopiesOf(const std::string& name)
{
    // A copy is removed only once it has been left alone for
    // kStaleCopySeconds, so a sweep sooner after the last one could remove
    // nothing that the next one will not: a window that saves each time it
    // closes lists the folder once a minute, not once a save.
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    auto [swept, first] = sweptAt_.try_emplace(name, now.tv_sec);
    if (!first && now.tv_sec - swept->second < kStaleCopySeconds)
        return;
    swept->second = now.tv_sec;
    RemoveStaleCopies(folder_, name);
}

std::filesystem::path NamedFiles::defaultFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (config != nullptr && config[0] == '/')
        base = config;
    else if (std::string home = macsys::HomeFolder(); !home.empty())
        base = std::filesystem::path(home) / ".config";
    else
        return {};  // no home: nowhere that outlives the session
    return base / "xthost" / "XTension Files";
}

std::filesystem::path NamedFiles::pathFor(const std::string& name) const
{
    if (folder_.empty() || name.empty() || name == "." || name == ".." ||
        name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return {};
    return folder_ / name;
}

OSErr NamedFiles::openFork(const std::filesystem::path& path, SInt8 permission, FSIORefNum* refNum)
{
    FSRef ref;
    Boolean isDirectory = false;
    OSErr err = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isDirectory);
    if (err != noErr)
        return err;
    if (isDirectory)
        return fnfErr;
    HFSUniStr255 fork;
    if ((err = FSGetDataForkName(&fork)) != noErr)
        return err;
    return FSOpenFork(&ref, fork.length, fork.unicode, permission, refNum);
}

OSErr NamedFiles::open(const std::string& name, SInt8 permission, FSIORefNum* refNum)
{
    std::filesystem::path path = pathFor(name);
    if (path.empty())
        return bdNamErr;
    Replacement replacement{path};
    FSIORefNum opened = 0;
    OSErr err = noErr;
    if (permission != fsRdPerm) {
        if (!CanBeWritten(path))
            return permErr;
        removeStaleCopiesOf(name);
    }
    if (permission == fsRdPerm) {
        err = openFork(path, permission, &opened);
    } else if (std::optional<Known> current = currentBytes(path)) {
        err = macsys::OpenMemoryFork(current->bytes, &opened);
        replacement.inMemory = true;
        replacement.before = std::move(current);
    } else {
        // The file must exist, as for an open in place: the caller creates it.
        if (!macsys::FileExists(path.c_str()))
            return fnfErr;
        replacement.copy = MakeCopyBeside(path);
        if (replacement.copy.empty()) {
            err = openFork(path, fsRdPerm, &opened);
        } else {
            err = openFork(replacement.copy, permission, &opened);
            if (err != noErr)
                ::unlink(replacement.copy.c_str());
        }
    }
    if (err != noErr)
        return err;
    open_.emplace(opened, std::move(replacement));
    *refNum = opened;
    return noErr;
}

OSErr NamedFiles::create(const std::string& name)
{
    std::filesystem::path path = pathFor(name);
    if (path.empty())
        return bdNamErr;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? OSErr(dupFNErr) : ErrorOfErrno(errno);
    ::close(fd);
    macsys::ForgetResolvedPaths();  // a new file the File Manager did not make
    return noErr;
}

OSErr NamedFiles::close(FSIORefNum refNum)
{
    auto it = open_.find(refNum);
    if (it == open_.end())
        return rfNumErr;
    Replacement replacement = std::move(it->second);
    open_.erase(it);
    std::optional<macsys::ForkChanges> changes = macsys::ChangesThroughFork(refNum);
    std::optional<std::string> written;
    if (replacement.inMemory && changes && changes->changed)
        written = macsys::BytesOfFork(refNum);
    OSErr err = FSClose(refNum);
    if (!replacement.inMemory && replacement.copy.empty())
        return err;
    bool complete = changes && changes->changed && changes->firstError == noErr && err == noErr;
    if (!complete) {
        if (!replacement.inMemory)
            ::unlink(replacement.copy.c_str());
        if (changes && changes->firstError != noErr)
            return changes->firstError;
        return err;
    }
    if (replacement.inMemory)
        return written ? putInPlace(replacement, *written) : OSErr(ioErr);
    // A save that changes no byte leaves the file as it is: no sync and no
    // rename (a window saves the same settings each time it closes).
    if (SameBytes(replacement.copy, replacement.target)) {
        ::unlink(replacement.copy.c_str());
        return noErr;
    }
    if (int error = PutInPlace(replacement.copy, replacement.target, durable_); error != 0) {
        ::unlink(replacement.copy.c_str());
        return ErrorOfErrno(error);
    }
    return noErr;
}

OSErr NamedFiles::putInPlace(const Replacement& replacement, const std::string& written)
{
    const std::filesystem::path& target = replacement.target;
    // The file as the fork began with it, while it still shows the stamp it
    // had then; else as it is now.
    const Known& before = *replacement.before;
    std::optional<Known> now;
    if (!before.stamp || StampOf(target) != before.stamp)
        now = currentBytes(target);
    else
        now = before;
    if (now && now->bytes == written)
        return noErr;  // no new file, no sync, no rename
    std::optional<mode_t> mode = ModeOf(target);
    int error = ENOENT;
    std::filesystem::path beside =
        mode ? MakeFileIn(target.parent_path(), target.filename().string(), *mode, &error,
                          [&](int fd) { return WriteAll(fd, written.data(), written.size()); })
             : std::filesystem::path();
    if (beside.empty())
        return ErrorOfErrno(error);
    if (int failed = PutInPlace(beside, target, durable_); failed != 0) {
        ::unlink(beside.c_str());
        return ErrorOfErrno(failed);
    }
    // The new file's stamp is as fresh as its change: the next save reads
    // the file again.
    known_.reset();
    return noErr;
}

}  // namespace xthost
