// The one translation from errno to the File Manager's OSErr.
#pragma once

#include <Files.h>

namespace macsys::files {

// The OSErr for a failed system call's errno; ioErr for anything unknown.
OSErr OSErrFromErrno(int error);

}  // namespace macsys::files
