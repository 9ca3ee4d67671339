// Linux-only File Manager helpers: POSIX paths for FSRefs, validity, and the
// count of system calls the File Manager has made.
#pragma once

#include <Files.h>

#include <optional>
#include <string>

namespace macsys {

// True when a file or folder exists at `posixPath` (symbolic links followed).
bool FileExists(const char* posixPath);

// FSRef for an existing object at a POSIX path (as FSPathMakeRef).
OSErr FSRefFromPosixPath(const std::string& posixPath, FSRef* ref, bool* isDirectory = nullptr);

// The absolute POSIX path of a valid FSRef; nullopt when it is stale or was
// never made by this layer.
std::optional<std::string> PosixPathFromFSRef(const FSRef& ref);

// noErr while the object the FSRef names is still at its path; fnfErr once it
// is gone or replaced; errFSBadFSRef for bytes that are no FSRef of ours.
OSErr CheckFSRef(const FSRef& ref);
inline bool FSRefIsValid(const FSRef& ref) { return CheckFSRef(ref) == noErr; }

// True when both name the same file object (valid or not).
bool FSRefsNameSameObject(const FSRef& a, const FSRef& b);

// System calls made by the File Manager so far (open, close, read, write,
// stat, ...). Benchmarks and tests take differences of it.
long FileSystemCallCount();

}  // namespace macsys
