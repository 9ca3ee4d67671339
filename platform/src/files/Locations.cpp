#include "files/Locations.h"

#include "files/DirectoryIdRecord.h"
#include "files/DirectoryIds.h"
#include "files/FolderIdentity.h"
#include "files/HFSNames.h"
#include "files/PosixCalls.h"

#include <cstring>

namespace macsys::files {
namespace {

// Folds only A to Z; other bytes, including those of accented letters, must match exactly.
bool sameVolumeName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

std::optional<Volume> volumeOf(SInt16 vRefNum)
{
    return VolumeByRefNum(vRefNum == 0 ? kRootVRefNum : vRefNum);
}

// A failed stat counts as "not a folder", and a symbolic link to a folder counts as one.
bool isFolder(const std::string& path)
{
    FileStatus status;
    return sysStatPath(path.c_str(), &status) == 0 && status.isDirectory;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // The root already ends in a slash, so adding another would give "//name".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string ParentOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    // "/a" and "/" both give "/", as does a string without a slash; "/a/b" gives "/a".
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned.
std::string LastComponentOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

SInt32 DirectoryIdFor(const Volume& volume, const std::string& folder)
{
    if (folder == volume.mountPoint)
        return fsRtDirID;
    if (auto id = DirectoryIdOfPath(volume.vRefNum, folder))
        return *id;
    LoadDirectoryIdRecord();  // another process may have handed it out
    if (auto id = DirectoryIdOfPath(volume.vRefNum, folder))
        return *id;
    // Derived from what the file system keeps for the folder, else from its
    // path, so that processes agree on it even before they see each other's
    // records, and it is found again when the records are lost; the next
    // free id on a collision.
    SInt32 id = 0;
    auto stable = StableFolderId(folder);
    if (stable && StoreDirectoryId(volume.vRefNum, *stable, folder)) {
        id = *stable;
    } else {
        uint32_t slot = uint32_t(PathFolderId(folder) - kFirstFolderId);
        constexpr uint32_t kSpan = 0x7FFFFFFFu - uint32_t(kFirstFolderId);
        for (;;) {
            id = SInt32(uint32_t(kFirstFolderId) + slot);
            if (StoreDirectoryId(volume.vRefNum, id, folder))
                break;
            slot = (slot + 1) % kSpan;
        }
    }
    RecordDirectoryId(volume.vRefNum, id, folder);
    return id;
}

Location LocationOfPath(const std::string& canonicalPath)
{
    Volume volume = VolumeOfPath(canonicalPath);
    // A volume's root is named after the volume, not after the last part of its mount point, and
    // its parent is the special id fsRtParID.
    if (canonicalPath == volume.mountPoint)
        return Location{volume.vRefNum, fsRtParID, volume.name};
    // The mount point was handled above, so the parent is still on this volume. With a mount at
    // "/mnt/usb", the item "/mnt/usb/x" has the mount point as parent and gets fsRtDirID.
    std::string parent = ParentOf(canonicalPath);
    return Location{volume.vRefNum, DirectoryIdFor(volume, parent),
                    HFSNameFromPosixName(LastComponentOf(canonicalPath))};
}

OSErr FolderOfId(SInt16 vRefNum, SInt32 dirID, std::string* folder)
{
    auto volume = volumeOf(vRefNum);
    if (!volume)
        return nsvErr;
    if (dirID == 0 || dirID == fsRtDirID) {
        *folder = volume->mountPoint;
        return noErr;
    }
    auto path = PathOfDirectoryId(volume->vRefNum, dirID);
    if (!path) {
        LoadDirectoryIdRecord();
        path = PathOfDirectoryId(volume->vRefNum, dirID);
    }
    if (!path && dirID >= kFirstFolderId) {
        // Not in the records (lost, damaged, never written): the id was
        // derived from the folder, which is looked for and recorded again.
        path = FindFolderOfId(*volume, dirID);
        if (path && StoreDirectoryIdAlias(volume->vRefNum, dirID, *path))
            RecordDirectoryId(volume->vRefNum, dirID, *path);
        else
            path.reset();
    }
    if (!path || !isFolder(*path))
        return dirNFErr;
    *folder = *path;
    return noErr;
}

// Tries the direct POSIX spellings of the name first, and lists the folder only if none exists and
// the name could be a shortened one. A missing item is still noErr, with *path set to the
// preferred spelling, so that a caller can create it.
OSErr ChildPath(const std::string& folder, std::string_view hfsName, std::string* path,
                bool* exists, bool* folderFound)
{
    // A colon separates HFS components, and a NUL would cut the path short in the system calls.
    if (hfsName.empty() || hfsName.find('\0') != std::string_view::npos ||
        hfsName.find(':') != std::string_view::npos)
        return bdNamErr;
    std::vector<std::string> candidates = PosixNameCandidates(hfsName);
    // Every candidate is checked before the disk is touched; "." and ".." would lead to another
    // folder instead of naming an item in this one.
    for (const std::string& name : candidates)
        if (name == "." || name == ".." || name.size() > 255)
            return bdNamErr;
    *exists = false;
    // Order matters: the first spelling that exists wins.
    for (const std::string& name : candidates) {
        std::string child = JoinPath(folder, name);
        FileStatus status;
        if (sysStatPath(child.c_str(), &status) == 0) {
            *path = child;
            *exists = true;
            if (folderFound)
                *folderFound = status.isDirectory;
            return noErr;
        }
    }
    if (CouldBeShortName(hfsName)) {
        std::vector<std::string> names;
        if (sysListFolder(folder.c_str(), &names) == 0)
            for (const std::string& name : names) {
                std::string longName = HFSNameFromPosixName(name);
                // A short form can't be turned back into the long name, so each name too long for
                // a Str63 is shortened and compared. The listing is sorted, so if two names
                // shorten alike, the first by byte value is taken.
                if (longName.size() > kStr63Max && ShortHFSName(longName) == hfsName) {
                    *path = JoinPath(folder, name);
                    *exists = true;
                    if (folderFound)
                        *folderFound = isFolder(*path);
                    return noErr;
                }
            }
    }
    *path = JoinPath(folder, candidates.front());
    if (folderFound)
        *folderFound = false;
    return noErr;
}

OSErr PathOfSpec(const FSSpec& spec, std::string* path)
{
    // The length byte is checked before the name is converted, since a larger value would reach
    // past the field.
    if (spec.name[0] > kStr63Max)
        return bdNamErr;
    std::string name = FromPascal(spec.name);
    // With this parent the spec means a volume itself: the number selects it, and a name, if
    // given, has to agree.
    if (spec.parID == fsRtParID) {
        auto volume = volumeOf(spec.vRefNum);
        if (!volume)
            return nsvErr;
        if (!name.empty() && !sameVolumeName(name, volume->name))
            return fnfErr;  // a volume's root folder is the only item there
        *path = volume->mountPoint;
        return noErr;
    }
    std::string folder;
    if (OSErr err = FolderOfId(spec.vRefNum, spec.parID, &folder))
        return err;
    // An empty name stands for the parent folder itself.
    if (name.empty()) {
        *path = folder;
        return noErr;
    }
    bool exists = false;
    if (OSErr err = ChildPath(folder, name, path, &exists))
        return err;
    return exists ? OSErr(noErr) : OSErr(fnfErr);
}

void SpecOfLocation(const Location& location, FSSpec* spec)
{
    spec->vRefNum = location.vRefNum;
    spec->parID = location.parID;
    // Clears the bytes after the name too, so that specs made for the same location hold equal
    // bytes in this field.
    std::memset(spec->name, 0, sizeof spec->name);
    ToStr63(ShortHFSName(location.hfsName), spec->name);
}

OSErr WalkHFSPath(const std::string& start, std::string_view text, std::string* path)
{
    if (text.find('\0') != std::string_view::npos)
        return bdNamErr;
    if (text.empty()) {
        *path = start;
        return noErr;
    }
    std::string folder;
    Volume volume;
    std::string_view rest;
    size_t colon = text.find(':');
    // "Disk:a:b" selects the volume "Disk" and leaves "a:b"; ":a:b" and "a" are relative to
    // `start`.
    if (colon != std::string_view::npos && colon > 0) {
        auto named = VolumeByName(text.substr(0, colon));
        if (!named)
            return nsvErr;
        volume = *named;
        folder = volume.mountPoint;
        rest = text.substr(colon + 1);
    } else {
        volume = VolumeOfPath(start);
        folder = start;
        rest = text[0] == ':' ? text.substr(1) : text;
    }
    // The trailing colon is removed first, or it would be read as an empty last component and go
    // up a folder. "Disk:a:" thus leaves "a" with wantFolder set.
    bool wantFolder = !rest.empty() && rest.back() == ':';
    if (wantFolder)
        rest.remove_suffix(1);
    if (rest.empty()) {
        *path = folder;
        return noErr;
    }
    size_t begin = 0;
    for (;;) {
        size_t end = rest.find(':', begin);
        bool last = end == std::string_view::npos;
        std::string_view component =
            rest.substr(begin, last ? std::string_view::npos : end - begin);
        if (component.empty()) {  // "::" goes up one folder
            // The walk can't climb above the mount point of the volume it began on. From "/x/y" on
            // the root volume, "::a" goes up to "/x" and then names "/x/a".
            if (folder == volume.mountPoint)
                return dirNFErr;
            folder = ParentOf(folder);
            if (last) {
                *path = folder;
                return noErr;
            }
        } else {
            std::string child;
            bool exists = false, childIsFolder = false;
            if (OSErr err = ChildPath(folder, component, &child, &exists, &childIsFolder))
                return err;
            if (last) {
                *path = child;
                // Checked before wantFolder, so a missing last item is fnfErr even with a trailing
                // colon; dirNFErr is for an item that exists but is a file.
                if (!exists)
                    return fnfErr;
                return wantFolder && !childIsFolder ? OSErr(dirNFErr) : OSErr(noErr);
            }
            if (!exists || !childIsFolder)
                return dirNFErr;
            folder = child;
        }
        // Reached only when a colon was found, so end isn't npos here.
        begin = end + 1;
    }
}

std::string HFSPathOfPath(const std::string& canonicalPath, bool folder)
{
    Volume volume = VolumeOfPath(canonicalPath);
    std::string hfs = volume.name + ":";
    if (canonicalPath == volume.mountPoint)
        return hfs;
    std::string_view rest(canonicalPath);
    // Drops the mount point and the slash after it, 9 characters for "/mnt/usb/a", but just 1 for
    // the root, whose mount point is that slash.
    rest.remove_prefix(volume.mountPoint == "/" ? 1 : volume.mountPoint.size() + 1);
    size_t begin = 0;
    for (;;) {
        size_t end = rest.find('/', begin);
        std::string_view component =
            rest.substr(begin, end == std::string_view::npos ? end : end - begin);
        hfs += HFSNameFromPosixName(component);
        if (end == std::string_view::npos)
            break;
        hfs += ':';
        begin = end + 1;
    }
    if (folder)
        hfs += ':';
    return hfs;
}

}  // namespace macsys::files
