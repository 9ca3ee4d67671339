// FSPathMakeRef and FSRefMakePath: POSIX paths to and from FSRefs.
#include <Files.h>

#include "files/ErrnoMap.h"
#include "files/FSRefImage.h"
#include "files/PosixCalls.h"

#include <platform/FaultInjection.h>

#include <cstring>
#include <new>

using namespace macsys::files;
using macsys::Call;
using macsys::detail::EnterCall;

OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory)
{
    // Comes before the argument checks, so an error from EnterCall takes precedence over paramErr.
    if (OSErr err = EnterCall(Call::FSPathMakeRef))
        return err;
    if (!path || !ref)
        return paramErr;
    try {
        std::string canonical;
        // What maps to dirNFErr is reported as fnfErr, so callers see one "not found" result
        // whichever part of the path is missing.
        if (int r = sysRealPath(reinterpret_cast<const char*>(path), &canonical); r < 0)
            return OSErrFromErrno(-r) == dirNFErr ? OSErr(fnfErr) : OSErrFromErrno(-r);
        FileStatus status;
        // Can still fail after the path was resolved, if the item disappears in between.
        if (int r = sysStatPath(canonical.c_str(), &status); r < 0)
            return OSErrFromErrno(-r);
        MakeFSRef(canonical, status, ref);
        if (isDirectory)
            *isDirectory = status.isDirectory;
        // Allocation failures below become memFullErr; no bad_alloc leaves either call.
        return noErr;
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize)
{
    if (OSErr err = EnterCall(Call::FSRefMakePath))
        return err;
    if (!ref || !path || maxPathSize == 0)
        return paramErr;
    try {
        RefContents contents;
        if (OSErr err = ResolveFSRef(ref, &contents))
            return err;
        // The terminating NUL needs room too: a path of 9 bytes needs a maxPathSize of 10. Nothing
        // is written when it doesn't fit.
        if (contents.path.size() + 1 > maxPathSize)
            return pathTooLongErr;
        std::memcpy(path, contents.path.c_str(), contents.path.size() + 1);
        return noErr;
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
}
