// The data-fork calls of the File Manager: FSGetDataForkName, FSOpenFork,
// FSRead, FSWrite, SetFPos, GetFPos, GetEOF, SetEOF, FSClose/FSCloseFork.
// Each counts itself for fault injection first, then checks its arguments,
// and reports system failures through OSErrFromErrno.
#include <Files.h>

#include "CallGuard.h"
#include "files/ErrnoMap.h"
#include "files/FSRefImage.h"
#include "files/ForkCalls.h"
#include "files/ForkTable.h"
#include "files/PosixCalls.h"

#include <platform/FaultInjection.h>
#include <platform/PosixFiles.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>

using namespace macsys::files;
using macsys::Call;
using macsys::detail::EnterCall;

namespace {

struct OpenMode {
    int flags;
    bool canRead;
    bool canWrite;
};

// Reads the bytes at the mark into `destination`, from the cache where it
// holds them; returns noErr or the system's error, with *done the count.
OSErr readAt(Fork& fork, int64_t position, char* destination, size_t wanted, size_t* done)
{
    OpenFile& file = *fork.file;
    *done = 0;
    if (fork.inMemory) {
        const int64_t size = int64_t(file.memory.size());
        if (position < size) {
            *done = size_t(std::min<int64_t>(int64_t(wanted), size - position));
            std::memcpy(destination, file.memory.data() + position, *done);
        }
        return *done == wanted ? OSErr(noErr) : OSErr(eofErr);
    }
    while (*done < wanted) {
        int64_t at = position + int64_t(*done);
        size_t remaining = wanted - *done;
        size_t n = file.cache.CopyOut(at, destination + *done, remaining);
        if (n > 0) {
            *done += n;
            continue;
        }
        if (int64_t(remaining) >= BlockCache::kFillSize) {
            // A large read goes straight to the caller's buffer.
            long got = sysPread(fork.fd, destination + *done, remaining, at);
            if (got < 0)
                return OSErrFromErrno(int(-got));
            if (got == 0)
                return eofErr;  // the file was shortened behind our back
            *done += size_t(got);
            continue;
        }
        int64_t start = BlockCache::FillStart(at);
        int64_t length = std::min<int64_t>(BlockCache::kFillSize, file.endOfFile - start);
        if (length <= 0)
            return eofErr;
        std::vector<char> bytes(static_cast<size_t>(length));
        long got = sysPread(fork.fd, bytes.data(), bytes.size(), start);
        if (got < 0)
            return OSErrFromErrno(int(-got));
        bytes.resize(size_t(got));
        if (start + got <= at)
            return eofErr;  // shortened behind our back
        if (!file.filled) {
            clock_gettime(CLOCK_REALTIME, &file.firstFill);
            file.filled = true;
        }
        file.cache.Add(start, std::move(bytes));
    }
    return noErr;
}

// Remembers the first failure of a change through the fork, so that whoever
// opened it can tell a complete set of writes from a partial one.
void noteChangeError(FSIORefNum refNum, OSErr err)
{
    ForkLock lock;
    Fork* fork = FindFork(refNum);
    if (fork != nullptr && fork->changeError == noErr)
        fork->changeError = err;
}

// What FSRead and FSWrite share: *count is what was moved, 0 until then
// (also after an injected failure); paramErr for no count, a negative one or
// no buffer, rfNumErr for a fork that is not open. `body(fork, wanted)`
// moves up to `wanted` bytes, with the forks locked, and sets *count.
template <class Body>
OSErr transfer(Call call, FSIORefNum refNum, long* count, const void* buffer, Body body)
{
    if (OSErr injected = EnterCall(call)) {
        if (count)
            *count = 0;
        return injected;
    }
    if (!count)
        return paramErr;
    long wanted = *count;
    *count = 0;
    return guarded([&]() -> OSErr {
        ForkLock lock;
        Fork* fork = FindFork(refNum);
        if (!fork)
            return rfNumErr;
        if (wanted < 0 || (wanted > 0 && !buffer))
            return paramErr;
        return body(*fork, wanted);
    });
}

}  // namespace

OSErr macsys::files::OpenDataFork(const FSRef* ref, UniCharCount forkNameLength,
                                  const UniChar* forkName, SInt8 permissions,
                                  FSIORefNum* forkRefNum)
{
    if (!ref || !forkRefNum || (forkNameLength > 0 && !forkName))
        return paramErr;
    if (forkNameLength > 0)
        return errFSForkNotFound;  // only the data fork (empty name) exists here
    if (permissions < fsCurPerm || permissions > fsRdWrShPerm)
        return paramErr;  // deny modes (0x10, 0x20) are not supported: refused, not ignored

    RefContents contents;
    if (OSErr err = DecodeFSRef(*ref, &contents))
        return err;
    if (contents.isDirectory)
        return notAFileErr;

    ForkLock lock;
    // One exclusive writer at a time; fsCurPerm settles for reading.
    bool wantsWrite = permissions != fsRdPerm;
    bool shared = permissions == fsRdWrShPerm;
    if (wantsWrite && HasWriter(contents.identity, !shared)) {
        if (permissions != fsCurPerm)
            return opWrErr;
        wantsWrite = false;
    }
    if (permissions == fsCurPerm && !wantsWrite)
        permissions = fsRdPerm;

    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
    OpenMode mode = wantsWrite ? OpenMode{O_RDWR, true, true} : OpenMode{O_RDONLY, true, false};
    int fd = sysOpen(contents.path.c_str(), mode.flags | O_NONBLOCK);
    if (fd == -EACCES || fd == -EROFS) {
        if (permissions == fsCurPerm) {
            mode = OpenMode{O_RDONLY, true, false};
            fd = sysOpen(contents.path.c_str(), mode.flags | O_NONBLOCK);
        } else if (permissions == fsWrPerm && fd == -EACCES) {
            mode = OpenMode{O_WRONLY, false, true};
            fd = sysOpen(contents.path.c_str(), mode.flags | O_NONBLOCK);
        }
    }
    if (fd < 0) {
        OSErr err = OSErrFromErrno(-fd);
        return err == dirNFErr ? OSErr(fnfErr) : err;
    }
    FileStatus status;
    OSErr err = noErr;
    if (int r = sysStatFd(fd, &status); r < 0)
        err = OSErrFromErrno(-r);
    else if (!DescriptorMatches(contents, status))
        err = fnfErr;  // another object has taken the path: the FSRef is stale
    else if (!status.isRegular)
        err = notAFileErr;
    if (err == noErr) {
        Fork fork;
        fork.fd = fd;
        fork.file = FileForOpen(contents.identity, status);
        fork.canRead = mode.canRead;
        fork.canWrite = mode.canWrite;
        fork.sharedWrite = shared;
        FSIORefNum refNum = AddFork(std::move(fork));
        if (refNum != 0) {
            *forkRefNum = refNum;
            return noErr;
        }
        err = tmfoErr;
    }
    sysClose(fd);
    return err;
}

OSErr FSGetDataForkName(HFSUniStr255* dataForkName)
{
    if (OSErr err = EnterCall(Call::FSGetDataForkName))
        return err;
    if (!dataForkName)
        return paramErr;
    dataForkName->length = 0;
    return noErr;
}

OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName,
                 SInt8 permissions, FSIORefNum* forkRefNum)
{
    if (OSErr err = EnterCall(Call::FSOpenFork))
        return err;
    return guarded(
        [&] { return OpenDataFork(ref, forkNameLength, forkName, permissions, forkRefNum); });
}

OSErr FSRead(FSIORefNum refNum, long* count, void* buffPtr)
{
    return transfer(Call::FSRead, refNum, count, buffPtr, [&](Fork& fork, long wanted) -> OSErr {
        if (!fork.canRead)
            return permErr;  // opened write-only because the file cannot be read
        int64_t available = std::max<int64_t>(0, fork.file->endOfFile - fork.mark);
        size_t want = size_t(std::min<int64_t>(wanted, available));
        size_t done = 0;
        OSErr err = readAt(fork, fork.mark, static_cast<char*>(buffPtr), want, &done);
        fork.mark += int64_t(done);
        *count = long(done);
        if (err == noErr && long(done) < wanted)
            err = eofErr;
        return err;
    });
}

OSErr FSWrite(FSIORefNum refNum, long* count, const void* buffPtr)
{
    OSErr result =
        transfer(Call::FSWrite, refNum, count, buffPtr, [&](Fork& fork, long wanted) -> OSErr {
            if (!fork.canWrite)
                return wrPermErr;
            const char* src = static_cast<const char*>(buffPtr);
            OpenFile& file = *fork.file;
            long done = 0;
            OSErr err = noErr;
            if (fork.inMemory) {
                size_t end = size_t(fork.mark) + size_t(wanted);
                if (end > file.memory.size())
                    file.memory.resize(end);
                std::memcpy(file.memory.data() + fork.mark, src, size_t(wanted));
                done = wanted;
            }
            while (done < wanted) {
                long n = sysPwrite(fork.fd, src + done, size_t(wanted - done), fork.mark + done);
                if (n < 0) {
                    err = OSErrFromErrno(int(-n));
                    break;
                }
                if (n == 0) {
                    err = dskFulErr;
                    break;
                }
                done += n;
            }
            if (done > 0) {
                file.written = true;
                fork.changed = true;
                file.cache.ApplyWrite(fork.mark, src, size_t(done));
                fork.mark += done;
                file.endOfFile = std::max(file.endOfFile, fork.mark);
            }
            *count = done;
            return err;
        });
    // FSClose reports the first failed change; a call without a count changes
    // nothing it could report.
    if (result != noErr && count)
        noteChangeError(refNum, result);
    return result;
}

OSErr SetFPos(FSIORefNum refNum, short posMode, long posOff)
{
    if (OSErr err = EnterCall(Call::SetFPos))
        return err;
    ForkLock lock;
    Fork* fork = FindFork(refNum);
    if (!fork)
        return rfNumErr;
    int64_t base;
    switch (posMode) {
    case fsAtMark: return noErr;
    case fsFromStart: base = 0; break;
    case fsFromLEOF: base = fork->file->endOfFile; break;
    case fsFromMark: base = fork->mark; break;
    default: return paramErr;
    }
    int64_t target;
    if (__builtin_add_overflow(base, int64_t(posOff), &target) || target < 0)
        return posErr;  // the mark stays where it was
    if (target > fork->file->endOfFile) {
        fork->mark = fork->file->endOfFile;
        return eofErr;
    }
    fork->mark = target;
    return noErr;
}

OSErr GetFPos(FSIORefNum refNum, long* filePos)
{
    if (OSErr err = EnterCall(Call::GetFPos))
        return err;
    if (!filePos)
        return paramErr;
    ForkLock lock;
    Fork* fork = FindFork(refNum);
    if (!fork)
        return rfNumErr;
    *filePos = long(fork->mark);
    return noErr;
}

OSErr GetEOF(FSIORefNum refNum, long* logEOF)
{
    if (OSErr err = EnterCall(Call::GetEOF))
        return err;
    if (!logEOF)
        return paramErr;
    ForkLock lock;
    Fork* fork = FindFork(refNum);
    if (!fork)
        return rfNumErr;
    *logEOF = long(fork->file->endOfFile);
    return noErr;
}

OSErr SetEOF(FSIORefNum refNum, long logEOF)
{
    if (OSErr err = EnterCall(Call::SetEOF)) {
        noteChangeError(refNum, err);
        return err;
    }
    OSErr result = guarded([&]() -> OSErr {
        ForkLock lock;
        Fork* fork = FindFork(refNum);
        if (!fork)
            return rfNumErr;
        if (!fork->canWrite)
            return wrPermErr;
        if (logEOF < 0)
            return paramErr;
        OpenFile& file = *fork->file;
        if (fork->inMemory)
            file.memory.resize(size_t(logEOF));
        else if (int r = sysFtruncate(fork->fd, logEOF); r < 0)
            return OSErrFromErrno(-r);
        file.written = true;
        fork->changed = true;
        file.endOfFile = logEOF;
        file.cache.Truncate(logEOF);
        // The mark moves back to the new end; other forks of the file find
        // their marks past the end, where reads give eofErr.
        fork->mark = std::min<int64_t>(fork->mark, logEOF);
        return noErr;
    });
    if (result != noErr)
        noteChangeError(refNum, result);
    return result;
}

OSErr macsys::OpenMemoryFork(const std::string& bytes, FSIORefNum* refNum)
{
    if (OSErr err = EnterCall(Call::FSOpenFork))
        return err;
    if (!refNum)
        return paramErr;
    return guarded([&]() -> OSErr {
        ForkLock lock;
        // No object on disk has this identity (no file system numbers a
        // device all ones), so no other fork shares the file.
        static uint64_t lastInode = 0;
        auto file = std::make_shared<OpenFile>();
        file->identity.device = UINT64_MAX;
        file->identity.inode = ++lastInode;
        file->memory = bytes;
        file->endOfFile = int64_t(bytes.size());
        file->written = true;  // no cache of it outlives the fork
        Fork fork;
        fork.file = std::move(file);
        fork.inMemory = true;
        fork.canRead = true;
        fork.canWrite = true;
        if (FSIORefNum opened = AddFork(std::move(fork)); opened != 0) {
            *refNum = opened;
            return noErr;
        }
        return tmfoErr;
    });
}

std::optional<std::string> macsys::BytesOfFork(FSIORefNum refNum)
{
    ForkLock lock;
    Fork* fork = FindFork(refNum);
    if (fork == nullptr || !fork->inMemory)
        return std::nullopt;
    return fork->file->memory;
}

std::optional<macsys::ForkChanges> macsys::ChangesThroughFork(FSIORefNum refNum)
{
    ForkLock lock;
    Fork* fork = FindFork(refNum);
    if (fork == nullptr)
        return std::nullopt;
    return ForkChanges{fork->changed, fork->changeError};
}

OSErr FSCloseFork(FSIORefNum forkRefNum)
{
    // An injected failure is reported, but the fork is released all the
    // same, as close() releases the descriptor even when it reports an error.
    OSErr injected = EnterCall(Call::FSClose);
    ForkLock lock;
    if (!FindFork(forkRefNum))
        return injected ? injected : OSErr(rfNumErr);
    Fork fork = RemoveFork(forkRefNum);
    int r = fork.inMemory ? 0 : sysClose(fork.fd);
    if (injected)
        return injected;
    return r < 0 ? OSErrFromErrno(-r) : OSErr(noErr);
}

OSErr FSClose(FSIORefNum refNum) { return FSCloseFork(refNum); }
