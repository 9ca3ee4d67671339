// The system calls of the File Manager, in one place: each retries on EINTR,
// returns -errno on failure (never touching errno's meaning for the caller),
// and is counted, so tests and benchmarks can see how many calls an
// operation costs (macsys::FileSystemCallCount).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace macsys::files {

// What the File Manager needs to know of a file object.
struct FileStatus {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool hasBirthTime = false;  // the file system reports a creation time
    int64_t birthSec = 0;
    uint32_t birthNsec = 0;
    bool isDirectory = false;
    bool isRegular = false;
    uint32_t mode = 0;
    int64_t size = 0;
    int64_t blocks = 0;  // 512-byte blocks allocated
    uint32_t uid = 0;
    uint32_t gid = 0;
    int64_t mtimeSec = 0;
    uint32_t mtimeNsec = 0;
    int64_t ctimeSec = 0;
    uint32_t ctimeNsec = 0;
};

// Results: >= 0 success (a descriptor or a byte count), < 0 is -errno.
int sysOpen(const char* path, int flags, mode_t mode = 0);
int sysClose(int fd);
long sysPread(int fd, void* buffer, size_t count, int64_t offset);
long sysPwrite(int fd, const void* buffer, size_t count, int64_t offset);
int sysFtruncate(int fd, int64_t length);
int sysStatPath(const char* path, FileStatus* out);  // follows symbolic links
int sysStatFd(int fd, FileStatus* out);
// Canonical absolute path (symbolic links resolved), or -errno.
int sysRealPath(const char* path, std::string* out);
// Extended attributes: the value's length, or -errno.
long sysGetXattr(const char* path, const char* name, void* value, size_t size);
int sysSetXattr(const char* path, const char* name, const void* value, size_t size);
// The names in a folder (without "." and ".."), sorted by byte value, or -errno.
int sysListFolder(const char* path, std::vector<std::string>* names);
// Whole contents of a small file (such as /proc/self/mountinfo), or -errno.
int sysReadWholeFile(const char* path, std::string* contents);
int sysMakeFolder(const char* path, mode_t mode);
int sysRename(const char* from, const char* to);

// A regular file of at most this many bytes is read whole by
// sysSmallFileInLook, and kept for the rest of a look.
constexpr int64_t kLookFileBytes = 64 * 1024;
// The bytes of the regular file at `path`, whose status `status` was read in
// this look, when it holds at most kLookFileBytes: read once a look and
// shared by every reader of it (the type guess, the Finder information, the
// profile search each read the same small picture), as statuses are.
// Outside a look it is read each time. Null when the status says it is no
// regular file or larger, or it cannot be read as the status says: the
// caller then reads it its own way.
std::shared_ptr<const std::string> sysSmallFileInLook(const char* path, const FileStatus& status);

// The look the live ResolvedPathScopes make: 0 when none is alive, else a
// number that no earlier look had (a new one once the outermost scope ends
// and another begins, or when a change through the File Manager or
// ForgetResolvedPaths forgets what the scope read). What a look has read
// once it may take as it was for the rest of the look.
uint64_t CurrentLook();

}  // namespace macsys::files
