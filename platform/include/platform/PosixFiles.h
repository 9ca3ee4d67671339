// Linux-only File Manager helpers: POSIX paths for FSRefs, validity, and the
// count of system calls the File Manager has made.
#pragma once

#include <sys/stat.h>

#include <Files.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace macsys {

// The user's home folder: $HOME when it is an absolute path, else the one the
// password database names for this user; empty when neither names one.
std::string HomeFolder();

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

// Where directory ids are kept between processes (see the FSSpec notes in
// platform/HFSPaths.h); an empty path keeps them for this process only.
// Tests point it at a private file.
void SetDirectoryIdFile(const std::string& path);

// Forgets every directory id this process has handed out or read, as a new
// process would start (tests of ids kept between processes).
void ForgetDirectoryIds();

// System calls made by the File Manager so far (open, close, read, write,
// stat, ...; resolving a path with realpath counts as one). Benchmarks and
// tests take differences of it; an strace of the TIFF reader's pattern shows
// the same calls.
long FileSystemCallCount();

// While one is alive (on any thread of the process; they nest), the File
// Manager resolves each path to its canonical form once, and reads the
// status of the object at a path once, answering the repeats from memory:
// one look at a picture asks for the same path's canonical form and status
// many times, and each resolution reads every component's link (a readlink
// a folder). A resolution or status that failed is not kept; a change
// through the File Manager (a write, a new length, name, folder or
// attribute) forgets the statuses, and a rename or a new folder forgets
// the canonical forms too. What another program does meanwhile is seen at
// the next look, as if it had happened just after this one. A host holds
// one for the length of one look at a file (xthost inspect, one file) or of
// one window message, never across the user's steps, so a file that is gone
// or replaced by the next step is noticed.
class ResolvedPathScope {
public:
    ResolvedPathScope();
    ~ResolvedPathScope();
    ResolvedPathScope(const ResolvedPathScope&) = delete;
    ResolvedPathScope& operator=(const ResolvedPathScope&) = delete;
};

// While one is alive (they nest), the File Manager resolves each folder's
// canonical form once and keeps it across looks, so the canonical form of
// a file in it costs one lstat of its name instead of a readlink a
// component. For a run that looks at each of its inputs once (xthost
// inspect): a folder moved or replaced by a link while the run lasts is
// not noticed by the run's later files. A rename or a new folder through
// the File Manager, and ForgetResolvedPaths, forget the folders.
class FolderPathsForRun {
public:
    FolderPathsForRun();
    ~FolderPathsForRun();
    FolderPathsForRun(const FolderPathsForRun&) = delete;
    FolderPathsForRun& operator=(const FolderPathsForRun&) = delete;
};

// The look the live ResolvedPathScopes make: 0 when none is alive, else a
// number no earlier look had (a change through the File Manager, or
// ForgetResolvedPaths, begins a new one). Whoever judges a file once a look
// may keep the judgement for the rest of that look.
std::uint64_t CurrentFileLook();

// The status of the object at `posixPath` (links followed) as stat(2)
// gives it, limited to what the File Manager keeps of a status: type and
// permissions, identity, size, blocks, owner, and the modification and
// change times (the other fields are zero). Within a look, the status the
// File Manager read once for all its callers; outside one, read now. 0 or
// -errno.
int StatInLook(const std::string& posixPath, struct stat* out);

// The bytes of the regular file at `posixPath` when it holds at most 64 KB:
// within a look, as the File Manager read them once for all its readers;
// outside one, read now. Null for anything else (a larger file, a folder,
// a FIFO, a file that cannot be read): the caller reads it its own way.
std::shared_ptr<const std::string> SmallFileInLook(const std::string& posixPath);

// Forgets the canonical forms and statuses kept by the live scopes: a host
// that changes, renames or makes a file by its own system calls, not
// through the File Manager, says so (a rename over a symbolic link changes
// where its path leads).
void ForgetResolvedPaths();

// What FSWrite and SetEOF did through one open fork: whether they changed the
// file, and the first error one of them met (noErr when every one succeeded;
// a short write counts as failed). The one who opened the fork asks before
// closing it, to tell a complete set of writes from a partial one.
struct ForkChanges {
    bool changed;
    OSErr firstError;
};
// nullopt when `refNum` is not an open fork.
std::optional<ForkChanges> ChangesThroughFork(FSIORefNum refNum);

// A fork over bytes held in memory, starting with `bytes`, with no file
// on disk and no descriptor behind it, for one who decides at close what
// becomes of what was written (the host's safe replacement of a named
// file). Read, written, positioned and closed with the fork calls like any
// other fork, and counted as an FSOpenFork (fault injection included); no
// system call reaches it.
OSErr OpenMemoryFork(const std::string& bytes, FSIORefNum* refNum);
// The bytes of an open memory fork as they are now, read without moving
// the mark or counting as a fork call; nullopt when `refNum` is not an open
// memory fork.
std::optional<std::string> BytesOfFork(FSIORefNum refNum);

}  // namespace macsys
