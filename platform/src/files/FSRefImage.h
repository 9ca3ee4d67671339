// What an FSRef holds, and the one place that decides whether it is stale.
//
// The 80 bytes hold a marker, the number of the object's absolute path in
// the path store, and the object's identity (device, inode, birth time when
// the file system keeps one). An FSRef is valid while the object found at
// its path has that identity: a removed file, a file replaced by another
// (even under the same name) and a file moved away all make it stale. A file
// changed in place stays the same object.
#pragma once

#include <Files.h>

#include "files/PosixCalls.h"

#include <string>

namespace macsys::files {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool hasBirthTime = false;
    int64_t birthSec = 0;
    uint32_t birthNsec = 0;
};

FileIdentity IdentityOf(const FileStatus& status);
bool SameObject(const FileIdentity& a, const FileIdentity& b);

// An FSRef taken apart.
struct RefContents {
    std::string path;  // absolute, canonical
    FileIdentity identity;
    bool isDirectory = false;
};

// Makes the FSRef of an existing object at an absolute canonical path whose
// status is known.
void MakeFSRef(const std::string& canonicalPath, const FileStatus& status, FSRef* ref);

// Takes an FSRef apart without touching the file system: errFSBadFSRef when
// the bytes are not an FSRef of this layer.
OSErr DecodeFSRef(const FSRef& ref, RefContents* out);

// Decodes and checks that the object is still there: noErr, fnfErr when stale,
// errFSBadFSRef. `status`, when given, receives the object's current status.
OSErr ResolveFSRef(const FSRef* ref, RefContents* out, FileStatus* status = nullptr);

// Whether an opened descriptor's object is the one the FSRef names (used
// after open() so the check and the open see the same object).
bool DescriptorMatches(const RefContents& ref, const FileStatus& opened);

}  // namespace macsys::files
