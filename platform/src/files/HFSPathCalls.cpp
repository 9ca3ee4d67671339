// The Linux-only HFS path and FSSpec helpers of platform/HFSPaths.h.
#include <platform/HFSPaths.h>

#include "CallGuard.h"
#include "files/ErrnoMap.h"
#include "files/FSRefImage.h"
#include "files/HFSNames.h"
#include "files/Locations.h"
#include "files/PosixCalls.h"

#include <new>

namespace macsys {
namespace {

using namespace files;

// Canonical form of a path whose last item may be missing: noErr with the
// canonical path, fnfErr with the canonical parent joined to the last name,
// or the parent's error.
OSErr canonicalize(const std::string& path, std::string* canonical, bool* isFolder)
{
    if (path.empty())
        return fnfErr;
    if (sysRealPath(path.c_str(), canonical) == 0) {
        FileStatus status;
        if (int r = sysStatPath(canonical->c_str(), &status); r < 0)
            return OSErrFromErrno(-r);
        *isFolder = status.isDirectory;
        return noErr;
    }
    std::string trimmed = path;
    // Trailing slashes would hide the last name: "/a/b//" becomes "/a/b", while a lone "/" stays.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    // A relative name without a folder is in the current folder.
    size_t slash = trimmed.rfind('/');
    std::string parent = slash == std::string::npos ? std::string(".") : ParentOf(trimmed);
    std::string name = slash == std::string::npos ? trimmed : LastComponentOf(trimmed);
    std::string parentCanonical;
    if (int r = sysRealPath(parent.c_str(), &parentCanonical); r < 0) {
        OSErr err = OSErrFromErrno(-r);
        // Renaming the error keeps the two cases apart: specOfPath goes on after fnfErr, where
        // only the last item is missing, but gives up on dirNFErr.
        return err == fnfErr ? OSErr(dirNFErr) : err;  // it is the folder that is missing
    }
    // These name no new item, and joined to the parent they would give a path that is not
    // canonical.
    if (name.empty() || name == "." || name == "..")
        return bdNamErr;
    *canonical = JoinPath(parentCanonical, name);
    *isFolder = false;
    return fnfErr;
}

// The FSSpec for a walked or canonicalized POSIX path, given the result.
OSErr specOfPath(const std::string& path, OSErr walked, FSSpec* spec)
{
    // A missing last item is no reason to stop, since a caller may want the FSSpec of a file it is
    // about to create; any other error leaves the spec untouched.
    if (walked != noErr && walked != fnfErr)
        return walked;
    std::string canonical;
    bool isFolder = false;
    OSErr err = canonicalize(path, &canonical, &isFolder);
    if (err != noErr && err != fnfErr)
        return err;
    SpecOfLocation(LocationOfPath(canonical), spec);
    // The spec is filled by now even when the result is fnfErr. A walk that found nothing keeps
    // its fnfErr, whatever canonicalize saw at the path since.
    return walked == fnfErr ? OSErr(fnfErr) : err;
}

}  // namespace

std::string RootVolumeName() { return kRootVolumeName; }

std::string HFSNameFromPosixName(std::string_view posixName)
{
    // The qualifier is needed: the using directive above makes both functions of this name visible
    // here, so a bare call would be ambiguous.
    return files::HFSNameFromPosixName(posixName);
}
std::string ShortHFSName(std::string_view hfsName) { return files::ShortHFSName(hfsName); }

OSErr HFSPathFromPosixPath(const std::string& posixPath, std::string* hfsPath)
{
    if (!hfsPath)
        return paramErr;
    return guarded([&]() -> OSErr {
        std::string canonical;
        bool isFolder = false;
        // Unlike specOfPath, this needs the item to exist. Every error but bdNamErr comes out as
        // fnfErr, so a missing folder (dirNFErr) and a missing file look the same to the caller,
        // and *hfsPath is not changed.
        if (OSErr err = canonicalize(posixPath, &canonical, &isFolder))
            return err == bdNamErr ? err : OSErr(fnfErr);
        *hfsPath = HFSPathOfPath(canonical, isFolder);
        return noErr;
    });
}

OSErr HFSPathFromFSRef(const FSRef& ref, std::string* hfsPath)
{
    if (!hfsPath)
        return paramErr;
    return guarded([&]() -> OSErr {
        RefContents contents;
        FileStatus status;
        // The folder flag used below comes from the status filled in here, not from the one
        // recorded in the FSRef's contents.
        if (OSErr err = ResolveFSRef(&ref, &contents, &status))
            return err;
        *hfsPath = HFSPathOfPath(contents.path, status.isDirectory);
        return noErr;
    });
}

OSErr PosixPathFromHFSPath(std::string_view hfsPath, std::string* posixPath)
{
    if (!posixPath)
        return paramErr;
    return guarded([&]() -> OSErr {
        size_t colon = hfsPath.find(':');
        // A full path starts with a volume name and a colon: "Disk:a" passes, while ":a" (colon
        // first) and "a" (no colon) are refused.
        if (colon == 0 || colon == std::string_view::npos)
            return bdNamErr;  // not a full path
        return WalkHFSPath("/", hfsPath, posixPath);
    });
}

OSErr FSSpecFromHFSPath(const char* hfsPath, FSSpec* spec)
{
    if (!hfsPath || !spec)
        return paramErr;
    return guarded([&]() -> OSErr {
        std::string path;
        // No check for a full path here, unlike PosixPathFromHFSPath: the string goes to the walk
        // as it is, starting from the mount point of the volume that holds "/".
        OSErr walked = WalkHFSPath(VolumeOfPath("/").mountPoint, hfsPath, &path);
        return specOfPath(path, walked, spec);
    });
}

OSErr FSSpecFromPosixPath(const std::string& posixPath, FSSpec* spec)
{
    if (!spec)
        return paramErr;
    // There is no walk before this one, so noErr stands for it and the result is that of
    // canonicalize alone.
    return guarded([&]() -> OSErr { return specOfPath(posixPath, noErr, spec); });
}

OSErr PosixPathFromFSSpec(const FSSpec& spec, std::string* posixPath)
{
    if (!posixPath)
        return paramErr;
    return guarded([&]() -> OSErr { return PathOfSpec(spec, posixPath); });
}

}  // namespace macsys
