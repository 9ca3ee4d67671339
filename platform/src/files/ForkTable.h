// The table of open forks behind FSIORefNum values, and the per-file state
// that forks of the same file share (end of file, block cache).
//
// Reference numbers run from 1 to kMaxRefNum and are handed out in turn, so a
// number that was just closed is not reused until the others have been: a
// stale number fails rfNumErr instead of reaching another file.
//
// When the last fork of an unchanged file closes, its cache is kept for a
// while: a reader that closes and reopens the file (as the TIFF reader does
// to fetch its resolution) is served without reading again, provided the
// file's size, modification and change times are the same at the new open
// and the file had not been changed just before the cache was filled (the
// "racy" rule: a change within the file system's timestamp granularity of
// the fill could go unseen, so such caches are not kept).
#pragma once

#include <MacTypes.h>

#include "files/BlockCache.h"
#include "files/FSRefImage.h"
#include "files/PosixCalls.h"

#include <ctime>
#include <memory>
#include <string>

namespace macsys::files {

struct OpenFile {
    FileIdentity identity;
    FileStatus statusAtOpen;  // as fstat saw it when the file was first opened
    int64_t endOfFile = 0;
    BlockCache cache;
    bool written = false;      // changed through the File Manager
    timespec firstFill{0, 0};  // when the cache was first filled
    bool filled = false;
    std::string memory;  // a memory fork's bytes (its fork has no descriptor)
};

struct Fork {
    FSIORefNum refNum = 0;
    int fd = -1;
    std::shared_ptr<OpenFile> file;
    int64_t mark = 0;
    bool canRead = false;
    bool canWrite = false;
    bool sharedWrite = false;  // opened with fsRdWrShPerm
    bool inMemory = false;     // a memory fork (OpenMemoryFork): file.memory, fd -1
    bool changed = false;      // an FSWrite or SetEOF through this fork changed the file
    OSErr changeError = 0;     // the first error an FSWrite or SetEOF through it met
};

inline constexpr FSIORefNum kMaxRefNum = 32767;
inline constexpr int kMaxOpenForks = 1024;

// Every function below expects the caller to hold the lock (ForkLock).
class ForkLock {
public:
    ForkLock();
    ~ForkLock();
    ForkLock(const ForkLock&) = delete;
    ForkLock& operator=(const ForkLock&) = delete;
};

Fork* FindFork(FSIORefNum refNum);
// The state shared by open forks of this object, or a kept cache that the
// status at this open proves still current, or a new one.
std::shared_ptr<OpenFile> FileForOpen(const FileIdentity& identity, const FileStatus& status);
// Whether some open fork of the object has write access (exclusive or any).
bool HasWriter(const FileIdentity& identity, bool exclusiveOnly);
// Adds a fork; returns its number, or 0 when the table is full.
FSIORefNum AddFork(Fork fork);
// Removes a fork from the table and returns it (the caller closes the fd).
Fork RemoveFork(FSIORefNum refNum);

}  // namespace macsys::files
