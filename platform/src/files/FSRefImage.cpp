/*
 * Packs a file's path number and identity into the opaque bytes of an FSRef and later checks them
 * against the file system. MakeFSRef writes the image, DecodeFSRef unpacks it, and ResolveFSRef
 * adds a fresh status call and an identity comparison. The functions in the outer namespace are
 * built on these. The sys calls return negative errno values, which are negated before
 * OSErrFromErrno translates them.
 */
#include "files/FSRefImage.h"

#include "files/ErrnoMap.h"
#include "files/PathStore.h"

#include <platform/PosixFiles.h>

#include <cstring>

namespace macsys::files {
namespace {

// Layout of FSRef::hidden. Bytes after `flags` are zero.
struct Image {
    UInt32 marker;  // kMarker: made by this layer
    UInt32 pathId;  // PathStore number of the absolute path
    UInt64 device;
    UInt64 inode;
    SInt64 birthSec;
    UInt32 birthNsec;
    UInt32 flags;  // kHasBirthTime, kIsDirectory
};
// The image is copied into and out of the FSRef with memcpy, so it has to fit; its fields take 40
// of the 80 bytes.
static_assert(sizeof(Image) <= sizeof(FSRef));

constexpr UInt32 kMarker = 0x7A524546;  // 'zREF'
constexpr UInt32 kHasBirthTime = 1;
constexpr UInt32 kIsDirectory = 2;

}  // namespace

FileIdentity IdentityOf(const FileStatus& status)
{
    return FileIdentity{status.device, status.inode, status.hasBirthTime, status.birthSec,
                        status.birthNsec};
}

bool SameObject(const FileIdentity& a, const FileIdentity& b)
{
    if (a.device != b.device || a.inode != b.inode)
        return false;
    // A new file may get the inode number of a removed one; the birth time
    // tells them apart where the file system keeps it.
    if (a.hasBirthTime && b.hasBirthTime)
        return a.birthSec == b.birthSec && a.birthNsec == b.birthNsec;
    // If either side lacks a birth time, device and inode alone decide.
    return true;
}

void MakeFSRef(const std::string& canonicalPath, const FileStatus& status, FSRef* ref)
{
    Image image{};
    image.marker = kMarker;
    image.pathId = InternPath(canonicalPath);
    image.device = status.device;
    image.inode = status.inode;
    image.birthSec = status.birthSec;
    image.birthNsec = status.birthNsec;
    image.flags =
        (status.hasBirthTime ? kHasBirthTime : 0) | (status.isDirectory ? kIsDirectory : 0);
    // Clearing the bytes past the image keeps leftovers of the caller's memory out of the FSRef.
    std::memset(ref->hidden, 0, sizeof ref->hidden);
    std::memcpy(ref->hidden, &image, sizeof image);
}

OSErr DecodeFSRef(const FSRef& ref, RefContents* out)
{
    Image image;
    std::memcpy(&image, ref.hidden, sizeof image);
    // The marker is tested before the other fields are used, so a zeroed FSRef is refused without
    // looking up a path number.
    if (image.marker != kMarker)
        return errFSBadFSRef;
    auto path = PathOfId(image.pathId);
    if (!path)
        return errFSBadFSRef;
    out->path = std::move(*path);
    out->identity = FileIdentity{image.device, image.inode, (image.flags & kHasBirthTime) != 0,
                                 image.birthSec, image.birthNsec};
    out->isDirectory = (image.flags & kIsDirectory) != 0;
    return noErr;
}

// On fnfErr for a replaced object, out already holds the decoded path and identity; status is
// written only on success.
OSErr ResolveFSRef(const FSRef* ref, RefContents* out, FileStatus* status)
{
    if (!ref)
        return paramErr;
    if (OSErr err = DecodeFSRef(*ref, out))
        return err;
    FileStatus now;
    int r = sysStatPath(out->path.c_str(), &now);
    if (r < 0) {
        // ENOTDIR and ELOOP both arrive here as dirNFErr and leave as fnfErr. Other errors pass
        // through, so a denied folder gives permErr and does not look like a stale reference.
        OSErr err = OSErrFromErrno(-r);
        // Whatever made the path unreachable, the object is gone from it.
        return err == dirNFErr ? OSErr(fnfErr) : err;
    }
    if (!SameObject(out->identity, IdentityOf(now)))
        return fnfErr;
    if (status)
        *status = now;
    return noErr;
}

bool DescriptorMatches(const RefContents& ref, const FileStatus& opened)
{
    return SameObject(ref.identity, IdentityOf(opened));
}

}  // namespace macsys::files

namespace macsys {

// True for folders as well as files. Any failure of the status call counts as absent, including
// denied access.
bool FileExists(const char* posixPath)
{
    files::FileStatus status;
    return posixPath && files::sysStatPath(posixPath, &status) == 0;
}

OSErr FSRefFromPosixPath(const std::string& posixPath, FSRef* ref, bool* isDirectory)
{
    if (posixPath.empty() || !ref)
        return paramErr;
    std::string canonical;
    // The path is made canonical first because MakeFSRef stores it as given, and later checks look
    // at exactly that path. On failure neither ref nor isDirectory is written.
    if (int r = files::sysRealPath(posixPath.c_str(), &canonical); r < 0)
        return files::OSErrFromErrno(-r);
    files::FileStatus status;
    if (int r = files::sysStatPath(canonical.c_str(), &status); r < 0)
        return files::OSErrFromErrno(-r);
    files::MakeFSRef(canonical, status, ref);
    if (isDirectory)
        *isDirectory = status.isDirectory;
    return noErr;
}

std::optional<std::string> PosixPathFromFSRef(const FSRef& ref)
{
    files::RefContents contents;
    if (files::ResolveFSRef(&ref, &contents) != noErr)
        return std::nullopt;
    return contents.path;
}

OSErr CheckFSRef(const FSRef& ref)
{
    files::RefContents contents;
    return files::ResolveFSRef(&ref, &contents);
}

// Compares the stored identities without asking the file system, so two stale references can still
// match, and so can two hard links to one file. An undecodable reference matches nothing, not even
// itself.
bool FSRefsNameSameObject(const FSRef& a, const FSRef& b)
{
    files::RefContents ca, cb;
    if (files::DecodeFSRef(a, &ca) || files::DecodeFSRef(b, &cb))
        return false;
    return files::SameObject(ca.identity, cb.identity);
}

}  // namespace macsys
