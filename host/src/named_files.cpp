#include "host/NamedFiles.h"

#include <platform/PosixFiles.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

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

// A copy of `source` in `folder` under a new name (".NAME.XXXXXX" for the
// target's name NAME) with permissions `mode`; empty when none can be made
// (the folder is full or read-only, or the source cannot be read), with the
// errno in `error`.
std::filesystem::path MakeCopyIn(const std::filesystem::path& folder, const std::string& name,
                                 const std::filesystem::path& source, mode_t mode, int* error)
{
    std::string pattern = (folder / ("." + name + ".XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return {};
    }
    *error = CopyInto(source, fd);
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
    return MakeCopyIn(target.parent_path(), target.filename().string(), target, *mode, &error);
}

// The folder in memory where the writes of a save wait for its close, so
// that a save which changes nothing neither creates nor removes a file
// beside the target: on ext4 every new file in a folder where many were
// just removed scans past each of them, and a window saves its settings
// each time it closes. Empty when the machine has none.
const std::filesystem::path& StagingFolder()
{
    static const std::filesystem::path folder = [] {
        struct stat status;
        bool usable = ::stat("/dev/shm", &status) == 0 && S_ISDIR(status.st_mode) &&
                      ::access("/dev/shm", W_OK | X_OK) == 0;
        return usable ? std::filesystem::path("/dev/shm") : std::filesystem::path();
    }();
    return folder;
}

// Whether `target` is small enough to stage in memory and its folder has
// room for a copy of it, with a margin, so that the staged save can still be
// put in place at close. A full or read-only folder is left to the copy
// beside the target, whose failure the first write reports.
bool StageableBeside(const std::filesystem::path& target)
{
    constexpr std::int64_t kLargestStaged = 1024 * 1024;
    constexpr std::uint64_t kMargin = 1024 * 1024;
    std::filesystem::path folder = target.parent_path();
    struct stat status;
    struct statvfs disk;
    if (::stat(target.c_str(), &status) != 0 || ::access(folder.c_str(), W_OK | X_OK) != 0 ||
        ::statvfs(folder.c_str(), &disk) != 0)
        return false;
    std::uint64_t room = std::uint64_t(disk.f_bavail) * disk.f_frsize;
    return status.st_size <= kLargestStaged && disk.f_favail > 1 &&
           room >= std::uint64_t(status.st_size) + kMargin;
}

// A private copy of `target` in the staging folder; empty when none can be
// made there (or it is better made beside the target).
std::filesystem::path MakeStagedCopy(const std::filesystem::path& target)
{
    if (StagingFolder().empty() || !StageableBeside(target))
        return {};
    int error = 0;
    const std::string name = "xthost-" + target.filename().string();
    return MakeCopyIn(StagingFolder(), name, target, 0600, &error);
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

// How long after a change a file's times may still not show the next one
// (the coarse timestamps of Linux file systems).
constexpr std::int64_t kSettledNanoseconds = 50'000'000;

std::int64_t Nanoseconds(const timespec& time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::optional<NamedFiles::Stamp> NamedFiles::StampOf(const std::filesystem::path& file)
{
    struct stat status;
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Stamp{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino),
                 std::int64_t(status.st_size), Nanoseconds(status.st_mtim),
                 Nanoseconds(status.st_ctim)};
}

bool NamedFiles::Settled(const Stamp& stamp)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now) - stamp.changed > kSettledNanoseconds;
}

NamedFiles::~NamedFiles() { dropSpare(); }

void NamedFiles::dropSpare()
{
    if (spare_)
        ::unlink(spare_->copy.c_str());
    spare_.reset();
}

std::filesystem::path NamedFiles::stagedCopyOf(const std::filesystem::path& target)
{
    if (spare_ && spare_->target == target) {
        std::optional<Stamp> now = StampOf(target);
        if (now && *now == spare_->stamp && StageableBeside(target)) {
            std::filesystem::path copy = spare_->copy;
            spare_.reset();
            return copy;
        }
        dropSpare();
    }
    return MakeStagedCopy(target);
}

void NamedFiles::keepSpare(const Replacement& replacement)
{
    dropSpare();
    // A file changed within the times' granularity of the stamp could
    // change again unseen: its copy is not kept.
    std::optional<Stamp> stamp = StampOf(replacement.target);
    if (!stamp || !Settled(*stamp)) {
        ::unlink(replacement.copy.c_str());
        return;
    }
    spare_ = Spare{replacement.copy, replacement.target, *stamp};
}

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
    Replacement replacement{{}, path};
    FSIORefNum opened = 0;
    OSErr err = noErr;
    if (permission == fsRdPerm) {
        err = openFork(path, permission, &opened);
    } else {
        // The file must exist, as for an open in place: the caller creates it.
        if (!macsys::FileExists(path.c_str()))
            return fnfErr;
        replacement.copy = stagedCopyOf(path);
        replacement.staged = !replacement.copy.empty();
        if (!replacement.staged)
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
    OSErr err = FSClose(refNum);
    if (replacement.copy.empty())
        return err;
    bool complete = changes && changes->changed && changes->firstError == noErr && err == noErr;
    if (!complete) {
        ::unlink(replacement.copy.c_str());
        if (changes && changes->firstError != noErr)
            return changes->firstError;
        return err;
    }
    // A save that changes no byte leaves the file as it is: no sync and no
    // rename (a window saves the same settings each time it closes).
    if (SameBytes(replacement.copy, replacement.target)) {
        if (replacement.staged)
            keepSpare(replacement);
        else
            ::unlink(replacement.copy.c_str());
        return noErr;
    }
    std::filesystem::path beside = replacement.copy;
    if (replacement.staged) {
        // The staged bytes move beside the target, where the rename is one
        // step of the file system.
        std::optional<mode_t> mode = ModeOf(replacement.target);
        int error = ENOENT;
        const std::filesystem::path& target = replacement.target;
        beside = mode ? MakeCopyIn(target.parent_path(), target.filename().string(),
                                   replacement.copy, *mode, &error)
                      : std::filesystem::path();
        ::unlink(replacement.copy.c_str());
        if (beside.empty())
            return ErrorOfErrno(error);
    }
    if (int error = PutInPlace(beside, replacement.target, durable_); error != 0) {
        ::unlink(beside.c_str());
        return ErrorOfErrno(error);
    }
    return noErr;
}

}  // namespace xthost
