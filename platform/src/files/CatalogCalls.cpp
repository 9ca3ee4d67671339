// The FSSpec and catalog calls: FSpMakeFSRef, FSMakeFSSpec, FSGetCatalogInfo,
// PBGetCatInfoSync, FSpGetFInfo, FSpSetFInfo, FSpOpenDF. Outputs are written
// only when the call succeeds (FSMakeFSSpec also on fnfErr, as on Mac OS).
#include <Files.h>

#include "CallGuard.h"
#include "files/ErrnoMap.h"
#include "files/FSRefImage.h"
#include "files/FinderInfo.h"
#include "files/ForkCalls.h"
#include "files/HFSNames.h"
#include "files/Locations.h"
#include "files/PosixCalls.h"

#include <platform/FaultInjection.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

using namespace macsys::files;
using macsys::Call;
using macsys::detail::EnterCall;

namespace {

// 66 years with 17 leap days are 24107 days of 86400 seconds.
constexpr int64_t kSeconds1904To1970 = 2082844800;

// Seconds since 1 January 1904 in local time, as the classic calls give dates.
UInt32 macLocalSeconds(int64_t unixSeconds)
{
    time_t t = time_t(unixSeconds);
    struct tm local {};
    localtime_r(&t, &local);
    // tm_gmtoff is the offset east of UTC in seconds, with summer time included for that date.
    // Unix time 0 in a zone one hour ahead gives 2082844800 + 3600 = 2082848400.
    int64_t seconds = unixSeconds + kSeconds1904To1970 + local.tm_gmtoff;
    // The field is an unsigned 32-bit number, which runs out in 2040. Later dates stay at the
    // largest value and dates before 1904 become 0, where a plain cast would wrap to an unrelated
    // date.
    return UInt32(std::clamp<int64_t>(seconds, 0, 0xFFFFFFFF));
}

UTCDateTime utcDateTime(int64_t unixSeconds, uint32_t nanoseconds)
{
    // Dates before 1904 become 0, because the split below works on an unsigned value.
    int64_t seconds = std::max<int64_t>(unixSeconds + kSeconds1904To1970, 0);
    // The 48-bit seconds are split into their upper 16 and lower 32 bits. The fraction is in units
    // of 1/65536 second, so 500000000 nanoseconds give 32768.
    return UTCDateTime{UInt16(uint64_t(seconds) >> 32), UInt32(uint64_t(seconds)),
                       UInt16((uint64_t(nanoseconds) << 16) / 1000000000u)};
}

// The existing item an FSSpec names, with its status.
OSErr resolveSpec(const FSSpec* spec, std::string* path, FileStatus* status)
{
    // `path` is first filled with the path as the FSSpec spells it and replaced by the canonical
    // one only on success, so callers must not use it after an error.
    if (!spec)
        return paramErr;
    if (OSErr err = PathOfSpec(*spec, path))
        return err;
    std::string canonical;
    // The sys calls return a negative errno, hence the -r. An FSSpec names one item, so a missing
    // folder on the way is reported as the item not being found.
    if (int r = sysRealPath(path->c_str(), &canonical); r < 0)
        return OSErrFromErrno(-r) == dirNFErr ? OSErr(fnfErr) : OSErrFromErrno(-r);
    if (int r = sysStatPath(canonical.c_str(), status); r < 0)
        return OSErrFromErrno(-r);
    *path = canonical;
    return noErr;
}

// What the FSSpec calls share: the call's injected failure, paramErr for a
// null output, then `body(path, status)` for the existing item the FSSpec names,
// with no exception let out.
template <class Body>
OSErr onSpec(Call call, const FSSpec* spec, const void* output, Body body)
{
    // Runs before any argument check, so a call with a null output is still counted, and an
    // injected error takes precedence over paramErr.
    if (OSErr err = EnterCall(call))
        return err;
    if (!output)
        return paramErr;
    // The strings and the body may allocate. An exception from either becomes an error code here
    // instead of reaching a caller that expects an OSErr.
    return guarded([&]() -> OSErr {
        std::string path;
        FileStatus status;
        if (OSErr err = resolveSpec(spec, &path, &status))
            return err;
        return body(path, status);
    });
}

// A folder that cannot be listed counts as empty. The limit matters because the result has 16
// bits: 70000 items give 65535, where a cast alone would give 4464.
UInt16 valenceOf(const std::string& folder)
{
    std::vector<std::string> names;
    if (sysListFolder(folder.c_str(), &names) < 0)
        return 0;
    return UInt16(std::min<size_t>(names.size(), 0xFFFF));
}

// Folders have no stored Finder information here, so both records are zero except for the
// invisible flag, which follows from a name that starts with a dot.
void folderFinderInfo(const std::string& path, DInfo* info, DXInfo* extended)
{
    std::memset(info, 0, sizeof *info);
    std::memset(extended, 0, sizeof *extended);
    std::string name = LastComponentOf(path);
    if (!name.empty() && name[0] == '.')
        info->frFlags |= kIsInvisible;
}

// The name a catalog call reports: the volume's name for a volume's root.
std::u16string unicodeNameOf(const std::string& path)
{
    Volume volume = VolumeOfPath(path);
    // The last component of a mount point need not be the volume's name, and "/" has no component
    // at all, so the name comes from the volume. Its first reading is used.
    if (path == volume.mountPoint) {
        auto readings = PosixNameCandidates(volume.name);
        return UnicodeNameFromPosixName(readings.front());
    }
    return UnicodeNameFromPosixName(LastComponentOf(path));
}

// FSGetCatalogInfo refuses any bit outside this set. A bit added here needs a branch in
// fillCatalogInfo, or callers get noErr with the field unfilled.
constexpr FSCatalogInfoBitmap kSupportedInfo =
    kFSCatInfoTextEncoding | kFSCatInfoNodeFlags | kFSCatInfoVolume | kFSCatInfoParentDirID |
    kFSCatInfoNodeID | kFSCatInfoCreateDate | kFSCatInfoContentMod | kFSCatInfoAttrMod |
    kFSCatInfoPermissions | kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo | kFSCatInfoValence |
    kFSCatInfoDataSizes | kFSCatInfoRsrcSizes;

// Can fail after some fields are already written, so the caller passes a scratch copy and not the
// user's record.
OSErr fillCatalogInfo(const std::string& path, const FileStatus& status, FSCatalogInfoBitmap which,
                      FSCatalogInfo* info)
{
    Volume volume = VolumeOfPath(path);
    Location location = LocationOfPath(path);
    if (which & kFSCatInfoTextEncoding)
        info->textEncodingHint = 0;  // kTextEncodingMacRoman
    if (which & kFSCatInfoNodeFlags)
        info->nodeFlags = status.isDirectory ? kFSNodeIsDirectoryMask : 0;
    if (which & kFSCatInfoVolume)
        info->volume = volume.vRefNum;
    if (which & kFSCatInfoParentDirID)
        info->parentDirID = UInt32(location.parID);
    if (which & kFSCatInfoNodeID) {
        // This fails the whole call for a file, even when the other fields asked for could be
        // given.
        if (!status.isDirectory)
            return errFSBadInfoBitmap;  // files have no catalog numbers here
        info->nodeID = UInt32(DirectoryIdFor(volume, path));
    }
    // Not every file system records a creation time. The modification time is then given in its
    // place.
    if (which & kFSCatInfoCreateDate)
        info->createDate = status.hasBirthTime ? utcDateTime(status.birthSec, status.birthNsec)
                                               : utcDateTime(status.mtimeSec, status.mtimeNsec);
    if (which & kFSCatInfoContentMod)
        info->contentModDate = utcDateTime(status.mtimeSec, status.mtimeNsec);
    if (which & kFSCatInfoAttrMod)
        info->attributeModDate = utcDateTime(status.ctimeSec, status.ctimeNsec);
    if (which & kFSCatInfoPermissions) {
        info->permissions[0] = status.uid;
        info->permissions[1] = status.gid;
        info->permissions[2] = status.mode;
        info->permissions[3] = 0;
    }
    if (which & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) {
        if (status.isDirectory) {
            DInfo d;
            DXInfo dx;
            folderFinderInfo(path, &d, &dx);
            // The catalog record holds Finder information as plain bytes, in which files and
            // folders use different layouts, so the matching structure is copied over whole.
            std::memcpy(info->finderInfo, &d, sizeof d);
            std::memcpy(info->extFinderInfo, &dx, sizeof dx);
        } else {
            FInfo f;
            FXInfo fx;
            if (OSErr err = FinderInfoOf(path, status, &f, &fx))
                return err;
            std::memcpy(info->finderInfo, &f, sizeof f);
            std::memcpy(info->extFinderInfo, &fx, sizeof fx);
        }
    }
    if (which & kFSCatInfoValence)
        info->valence = status.isDirectory ? valenceOf(path) : 0;
    if (which & kFSCatInfoDataSizes) {
        info->dataLogicalSize = status.isDirectory ? 0 : UInt64(status.size);
        // Blocks are counted in units of 512 bytes, so 8 blocks give 4096. A sparse file can have
        // a physical size below its logical one.
        info->dataPhysicalSize = status.isDirectory ? 0 : UInt64(status.blocks) * 512;
    }
    if (which & kFSCatInfoRsrcSizes) {
        info->rsrcLogicalSize = 0;  // no resource forks here
        info->rsrcPhysicalSize = 0;
    }
    return noErr;
}

// What PBGetCatInfoSync is asked about: the folder ioDirID itself, its nth
// item, or an item named (or reached by a partial path) from it.
OSErr catInfoTarget(const HFileInfo& pb, std::string* path)
{
    // With ioFDirIndex != 0 the name buffer is for the answer only.
    std::string name =
        pb.ioNamePtr && pb.ioFDirIndex == 0 ? FromPascal(pb.ioNamePtr) : std::string();
    if (pb.ioFDirIndex == 0 && pb.ioDirID == fsRtParID) {
        // The volume itself, named in the parent of its root.
        FSSpec spec{};
        spec.vRefNum = pb.ioVRefNum;
        spec.parID = fsRtParID;
        ToStr63(name, spec.name);
        // A volume name has to fit a Str63 and cannot contain a colon, which separates the parts
        // of a path.
        if (name.size() > kStr63Max || name.find(':') != std::string::npos)
            return bdNamErr;
        return PathOfSpec(spec, path);
    }
    // A colon that is not the first character marks a full path: "Disk:Folder:File" starts from
    // the volumes and ignores ioVRefNum and ioDirID, while ":Folder:File" and "File" start from
    // the given folder. name[0] is read only after a colon was found, so the name is not empty
    // there.
    bool fullPath = pb.ioFDirIndex == 0 && name.find(':') != std::string::npos && name[0] != ':';
    if (fullPath)
        return WalkHFSPath("/", name, path);
    std::string folder;
    if (OSErr err = FolderOfId(pb.ioVRefNum, pb.ioDirID, &folder))
        return err;
    // A negative index asks for the folder itself whatever the name buffer holds. An index of 0
    // does so only without a name.
    if (pb.ioFDirIndex < 0 || (pb.ioFDirIndex == 0 && name.empty())) {
        *path = folder;
        return noErr;
    }
    // Indexes count from 1, so index 1 is names[0]. With three items, index 4 gives fnfErr, which
    // tells a caller counting upwards to stop. The folder is listed anew on each call, so items
    // added or removed in between can shift the numbers.
    if (pb.ioFDirIndex > 0) {
        std::vector<std::string> names;
        if (int r = sysListFolder(folder.c_str(), &names); r < 0)
            return OSErrFromErrno(-r);
        if (size_t(pb.ioFDirIndex) > names.size())
            return fnfErr;
        *path = JoinPath(folder, names[size_t(pb.ioFDirIndex) - 1]);
        return noErr;
    }
    return WalkHFSPath(folder, name, path);
}

// Finds the target, makes its path canonical, then fills either the folder or the file view of the
// same block. Every step that can fail comes before the first write to the block, so an error
// leaves the caller's fields as they were.
OSErr getCatInfo(CInfoPBRec* block)
{
    HFileInfo& pb = block->hFileInfo;
    std::string path;
    if (OSErr err = catInfoTarget(pb, &path))
        return err;
    std::string canonical;
    // The path may name something that does not exist, as an indexed item can vanish after the
    // listing. This is where that shows.
    if (int r = sysRealPath(path.c_str(), &canonical); r < 0) {
        OSErr err = OSErrFromErrno(-r);
        return err == dirNFErr ? OSErr(fnfErr) : err;  // the item is not there
    }
    FileStatus status;
    if (int r = sysStatPath(canonical.c_str(), &status); r < 0)
        return OSErrFromErrno(-r);
    Volume volume = VolumeOfPath(canonical);
    Location location = LocationOfPath(canonical);
    if (status.isDirectory) {
        DirInfo& dir = block->dirInfo;
        DInfo d;
        DXInfo dx;
        folderFinderInfo(canonical, &d, &dx);
        // Callers tell folders from files by this field: 0x10 here, 0 in the file branch.
        dir.ioFlAttrib = 0x10;
        dir.ioDrUsrWds = d;
        dir.ioDrFndrInfo = dx;
        // In the classic parameter block this shares its place with ioDirID. A caller stepping
        // through a folder by index must therefore set ioDirID again before every call, or it
        // continues inside the subfolder just reported.
        dir.ioDrDirID = DirectoryIdFor(volume, canonical);
        dir.ioDrNmFls = valenceOf(canonical);
        dir.ioDrParID = location.parID;
        dir.ioDrCrDat = macLocalSeconds(status.hasBirthTime ? status.birthSec : status.mtimeSec);
        dir.ioDrMdDat = macLocalSeconds(status.mtimeSec);
        dir.ioDrBkDat = 0;
    } else {
        FInfo f;
        FXInfo fx;
        if (OSErr err = FinderInfoOf(canonical, status, &f, &fx))
            return err;
        pb.ioFlAttrib = 0;
        pb.ioFlFndrInfo = f;
        pb.ioFlXFndrInfo = fx;
        // File numbers are not kept here: ioDirID is left as the caller gave it.
        pb.ioFlStBlk = 0;
        // The classic length fields are signed 32-bit numbers. A file of 3000000000 bytes is
        // reported as 2147483647, where a cast alone would give a negative length.
        pb.ioFlLgLen = SInt32(std::min<int64_t>(status.size, 0x7FFFFFFF));
        pb.ioFlPyLen = SInt32(std::min<int64_t>(status.blocks * 512, 0x7FFFFFFF));
        pb.ioFlRStBlk = 0;
        pb.ioFlRLgLen = 0;
        pb.ioFlRPyLen = 0;
        pb.ioFlCrDat = macLocalSeconds(status.hasBirthTime ? status.birthSec : status.mtimeSec);
        pb.ioFlMdDat = macLocalSeconds(status.mtimeSec);
        pb.ioFlBkDat = 0;
        pb.ioFlParID = location.parID;
        pb.ioFlClpSiz = 0;
    }
    // The caller may have named the volume in another way or given a full path, so the number of
    // the volume the item is really on is put back.
    pb.ioVRefNum = volume.vRefNum;
    pb.ioFRefNum = 0;
    // The name is returned only for indexed calls, so the buffer must have room for a Str63. In a
    // named call it was input and keeps the caller's text.
    if (pb.ioFDirIndex != 0 && pb.ioNamePtr)
        ToStr63(ShortHFSName(location.hfsName), pb.ioNamePtr);
    return noErr;
}

}  // namespace

// The item must exist, as an FSRef is made from its canonical path and status. An FSSpec for a
// file still to be created gives fnfErr.
OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef)
{
    return onSpec(Call::FSpMakeFSRef, source, newRef,
                  [&](const std::string& path, const FileStatus& status) -> OSErr {
                      MakeFSRef(path, status, newRef);
                      return noErr;
                  });
}

// Accepts a volume name, a full path, or a name or partial path from a folder. The FSSpec is
// filled for an existing item, and with fnfErr for a missing item in an existing folder, so that
// the caller can create it.
OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec)
{
    if (OSErr err = EnterCall(Call::FSMakeFSSpec))
        return err;
    if (!spec)
        return paramErr;
    return guarded([&]() -> OSErr {
        std::string name = fileName ? FromPascal(fileName) : std::string();
        std::string start;
        // A colon-free name in the parent of the root is a volume name. It is resolved through a
        // temporary FSSpec, and the answer is built from the path found, so `spec` holds the
        // volume's own values and not the caller's spelling.
        if (dirID == fsRtParID && !name.empty() && name.find(':') == std::string::npos) {
            FSSpec volumeSpec{};
            volumeSpec.vRefNum = vRefNum;
            volumeSpec.parID = fsRtParID;
            if (name.size() > kStr63Max)
                return bdNamErr;
            ToStr63(name, volumeSpec.name);
            std::string path;
            if (OSErr err = PathOfSpec(volumeSpec, &path))
                return err;
            SpecOfLocation(LocationOfPath(path), spec);
            return noErr;
        }
        bool fullPath = name.find(':') != std::string::npos && name[0] != ':';
        // A full path carries its own volume, so vRefNum and dirID are not even looked up for one
        // and cannot make the call fail.
        if (!fullPath)
            if (OSErr err = FolderOfId(vRefNum, dirID, &start))
                return err;
        std::string path;
        OSErr walked = WalkHFSPath(fullPath ? std::string("/") : start, name, &path);
        // fnfErr is not final here: `path` then names the place where the missing item would be,
        // and the work goes on with its folder.
        if (walked != noErr && walked != fnfErr)
            return walked;
        std::string canonical;
        if (walked == noErr) {
            if (int r = sysRealPath(path.c_str(), &canonical); r < 0)
                return OSErrFromErrno(-r);
        } else {
            std::string parent;
            // A missing item has no canonical path of its own, so its folder is resolved and the
            // name put back on. If the folder of "/a/new" resolves to "/b", the result is
            // "/b/new".
            if (int r = sysRealPath(ParentOf(path).c_str(), &parent); r < 0) {
                OSErr err = OSErrFromErrno(-r);
                return err == fnfErr ? OSErr(dirNFErr) : err;  // it is the folder that is missing
            }
            canonical = JoinPath(parent, LastComponentOf(path));
        }
        SpecOfLocation(LocationOfPath(canonical), spec);
        // Either noErr or fnfErr, both with `spec` filled.
        return walked;
    });
}

// Each result is built in a local variable and copied out at the end, so a failure halfway, such
// as an unreadable parent, leaves all the caller's records unchanged. Any of the four outputs may
// be null and is then skipped.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef)
{
    if (OSErr err = EnterCall(Call::FSGetCatalogInfo))
        return err;
    if (!ref)
        return paramErr;
    // Checked before the FSRef is resolved, and even when `catalogInfo` is null.
    if ((whichInfo & ~kSupportedInfo) != 0)
        return errFSBadInfoBitmap;  // asked for what is not kept here
    return guarded([&]() -> OSErr {
        RefContents contents;
        FileStatus status;
        if (OSErr err = ResolveFSRef(ref, &contents, &status))
            return err;
        const std::string& path = contents.path;
        FSCatalogInfo info;
        if (catalogInfo) {
            info = *catalogInfo;  // fields not asked for are left as they were
            if (OSErr err = fillCatalogInfo(path, status, whichInfo, &info))
                return err;
        }
        HFSUniStr255 name{};
        if (outName) {
            std::u16string unicode = unicodeNameOf(path);
            // The record has room for 255 UTF-16 units, and a longer name is cut there.
            name.length = UInt16(std::min<size_t>(unicode.size(), 255));
            std::copy_n(unicode.begin(), name.length, name.unicode);
        }
        FSRef parent{};
        if (parentRef) {
            Volume volume = VolumeOfPath(path);
            // A mounted volume's root does have a parent folder in the POSIX tree, but to the File
            // Manager it is the top, so the parent is not looked up.
            if (path != volume.mountPoint) {
                std::string parentPath = ParentOf(path);
                FileStatus parentStatus;
                if (int r = sysStatPath(parentPath.c_str(), &parentStatus); r < 0)
                    return OSErrFromErrno(-r);
                MakeFSRef(parentPath, parentStatus, &parent);
            }
        }
        // The outputs are written from here on, after the last step that returns an error.
        if (fsSpec)
            SpecOfLocation(LocationOfPath(path), fsSpec);
        if (catalogInfo)
            *catalogInfo = info;
        if (outName)
            *outName = name;
        if (parentRef)
            *parentRef = parent;  // all zero (no FSRef) for a volume's root
        return noErr;
    });
}

OSErr PBGetCatInfoSync(CInfoPBPtr paramBlock)
{
    // The call is counted even for a null block, but the injected error is acted on only after the
    // null check, because it must also be stored in the block.
    OSErr injected = EnterCall(Call::PBGetCatInfoSync);
    if (!paramBlock)
        return paramErr;
    if (injected)
        return paramBlock->hFileInfo.ioResult = injected;
    // The result goes both to ioResult and back to the caller, since code using parameter blocks
    // may look at either. An exception also ends up there, as the error code that `guarded` makes
    // of it.
    OSErr err = guarded([&] { return getCatInfo(paramBlock); });
    paramBlock->hFileInfo.ioResult = err;
    return err;
}

// `fndrInfo` is filled only after FinderInfoOf succeeds. The extended record it also produces is
// dropped.
OSErr FSpGetFInfo(const FSSpec* spec, FInfo* fndrInfo)
{
    return onSpec(Call::FSpGetFInfo, spec, fndrInfo,
                  [&](const std::string& path, const FileStatus& status) -> OSErr {
                      if (status.isDirectory)
                          return fnfErr;  // a folder is no file: the classic call finds none
                      FInfo info;
                      FXInfo extended;
                      if (OSErr err = FinderInfoOf(path, status, &info, &extended))
                          return err;
                      *fndrInfo = info;
                      return noErr;
                  });
}

// `fndrInfo` is input here. It takes the output's place in onSpec just for the null check, so a
// null pointer gives paramErr before the body reads it.
OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* fndrInfo)
{
    return onSpec(Call::FSpSetFInfo, spec, fndrInfo,
                  [&](const std::string& path, const FileStatus& status) -> OSErr {
                      if (status.isDirectory)
                          return fnfErr;
                      return StoreFinderInfo(path, *fndrInfo);
                  });
}

// Turns the FSSpec into a temporary FSRef so that both ways of opening a file share OpenDataFork.
// The length 0 and null name ask for the unnamed fork, which is the data fork. Folders are not
// filtered out here, so OpenDataFork has to deal with them.
OSErr FSpOpenDF(const FSSpec* spec, SInt8 permission, FSIORefNum* refNum)
{
    return onSpec(Call::FSpOpenDF, spec, refNum,
                  [&](const std::string& path, const FileStatus& status) -> OSErr {
                      FSRef ref;
                      MakeFSRef(path, status, &ref);
                      return OpenDataFork(&ref, 0, nullptr, permission, refNum);
                  });
}
