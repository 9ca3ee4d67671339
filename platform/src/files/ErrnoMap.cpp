// Every File Manager call that fails in the system reports the OSErr of this
// table, so the same system failure reads the same everywhere.
#include "files/ErrnoMap.h"

#include <cerrno>

namespace macsys::files {
namespace {

struct ErrnoToOSErr {
    int error;
    OSErr result;
};

constexpr ErrnoToOSErr kTable[] = {
    {ENOENT, fnfErr},       // no such file
    {ENOTDIR, dirNFErr},    // a path component is not a folder
    {ELOOP, dirNFErr},      // symbolic links loop: the folder cannot be reached
    {EISDIR, notAFileErr},  // a folder where a file was wanted
    {EACCES, permErr},      // permission denied by the mode bits
    {EPERM, permErr},       // operation not permitted
    {EROFS, wPrErr},        // read-only volume
    {ETXTBSY, fBsyErr},     // busy (a running program being written)
    {EBUSY, fBsyErr},
    {ENOTEMPTY, fBsyErr},  // a folder that still holds items
    {EEXIST, dupFNErr},    // the name is taken
    {ENAMETOOLONG, bdNamErr},
    {ENOSPC, dskFulErr},
    {EDQUOT, dskFulErr},
    {EFBIG, dskFulErr},  // past the largest size the file system allows
    {EMFILE, tmfoErr},   // too many files open in the process
    {ENFILE, tmfoErr},   // ... or in the system
    {ENOMEM, memFullErr},
    {EBADF, rfNumErr},
    {EINVAL, paramErr},
    {EXDEV, diffVolErr},
    {ENODEV, nsvErr},
    {ENXIO, nsvErr},
    {ESTALE, volGoneErr},     // a network volume that went away
    {ENOTSUP, wrgVolTypErr},  // the file system lacks the feature (extended attributes)
    {EIO, ioErr},
};

}  // namespace

OSErr OSErrFromErrno(int error)
{
    for (const auto& row : kTable)
        if (row.error == error)
            return row.result;
    return ioErr;
}

}  // namespace macsys::files
