// Files opened by name for a plug-in, and error reporting.
#include "groups/GroupTables.h"
#include "groups/PictureFileOps.h"

#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>

#include <cstring>

namespace xthost {

namespace {

// Opening and creating by name, whichever form the name came in.
XTError OpenNamed(Call& call, const std::string& name, UInt32 kind, SInt32 permission, long* refNum)
{
    if (kind != 1 || permission < 1 || permission > 3)
        return call.misuse("kind is 1, permission 1 to 3");
    FSIORefNum opened = 0;
    OSErr err = call.services().namedFiles().open(name, static_cast<SInt8>(permission), &opened);
    call.record(name + " -> " + std::to_string(err));
    if (err == noErr)
        *refNum = opened;
    return err;
}

XTError CreateNamed(Call& call, const std::string& name)
{
    OSErr err = call.services().namedFiles().create(name);
    call.record(name + " -> " + std::to_string(err));
    return err;
}

XTError OpenNamedFile(Call& call, QXStringRef name, UInt32 kind, SInt32 permission, long* refNum)
{
    if (refNum == nullptr)
        return paramErr;
    std::optional<std::string> text = call.text(name);
    if (!text)
        return paramErr;
    return OpenNamed(call, *text, kind, permission, refNum);
}

XTError CreateNamedFile(Call& call, QXStringRef name)
{
    std::optional<std::string> text = call.text(name);
    if (!text)
        return paramErr;
    return CreateNamed(call, *text);
}

// Generation 7 names the file with a length-prefixed string.
std::string PascalName(ConstStr255Param name)
{
    // Byte 0 holds the length and the text starts at byte 1 with no terminator: the bytes 3, 'a',
    // 'b', 'c' give "abc". The length is read at once, so `name` must not be null.
    return macsys::PascalTextToUTF8({reinterpret_cast<const char*>(name + 1), name[0]});
}

XTError OpenNamedFileByPString(Call& call, ConstStr255Param name, UInt32 kind, SInt32 permission,
                               long* refNum)
{
    if (refNum == nullptr)
        return paramErr;
    if (name == nullptr)
        return call.misuse("null name");
    return OpenNamed(call, PascalName(name), kind, permission, refNum);
}

XTError CreateNamedFileByPString(Call& call, ConstStr255Param name)
{
    if (name == nullptr)
        return call.misuse("null name");
    return CreateNamed(call, PascalName(name));
}

XTError CloseFile(Call& call, long refNum, UInt32 kind)
{
    OSErr err = call.services().namedFiles().close(static_cast<FSIORefNum>(refNum));
    call.record(std::to_string(refNum) + " " + std::to_string(kind) + " -> " + std::to_string(err));
    // Only a reference the host never gave out is the plug-in's fault; an
    // error of the close itself (the file system's) is passed on as such.
    if (err == rfNumErr)
        call.misuse("reference number not opened by XTOpenNamedFile");
    return err;
}

// Only full paths: a path that starts with a colon, or has none, would name
// something in a folder the plug-in never chose.
bool IsFullHFSPath(const char* path)
{
    // "Disk:Folder:File" passes, as its first colon is at position 4. ":File" has it at position 0
    // and "File" has none, so both are turned down.
    const char* colon = std::strchr(path, ':');
    return colon != nullptr && colon != path;
}

// Both slots of the conversion; the log names the one that was asked.
XTError MakeFSSpec(Call& call, const char* slot, SInt16 volume, SInt32 directory, const char* path,
                   FSSpec* spec)
{
    if (path == nullptr || spec == nullptr || volume != 0 || directory != 0)
        return call.misuse("volume 0, directory 0, a path and an FSSpec");
    OSErr err = IsFullHFSPath(path) ? macsys::FSSpecFromHFSPath(path, spec) : OSErr(bdNamErr);
    call.record(std::string(slot) + std::string(path) + " -> " + std::to_string(err));
    return err;
}

XTError MakeFSSpecFromPath(Call& call, SInt16 volume, SInt32 directory, const char* path,
                           FSSpec* spec)
{
    return MakeFSSpec(call, "", volume, directory, path, spec);
}

XTError ClassicMakeFSSpecFromPath(Call& call, SInt16 volume, SInt32 directory, const char* path,
                                  FSSpec* spec)
{
    return MakeFSSpec(call, "(generation-7 slot) ", volume, directory, path, spec);
}

XTError ReportErrorCode(Call& call, OSErr error)
{
    call.record(std::to_string(error));
    call.services().reportedErrors().push_back(error);
    return 0;
}

}  // namespace

// Each form of a name has its own slot, so the plug-in chooses between string and length-prefixed
// name by the slot it calls. The slots taken from fileops are served by functions outside this
// unit.
const xtfile_group k_xtfile_table = {
    .header = {sizeof(xtfile_group), 1},
    .openNamedFile = XT_ENTRY(OpenNamedFile),
    .createNamedFile = XT_ENTRY(CreateNamedFile),
    .closeFile = XT_ENTRY(CloseFile),
    .fileIsLinked = XT_ENTRY(fileops::FileIsLinked),
    .getFilePath = XT_ENTRY(fileops::GetFilePath),
    .getFileInfo = XT_ENTRY(fileops::GetFileInfo),
    .fileIsAvailable = XT_ENTRY(fileops::FileIsAvailable),
    .getFileFSRef = XT_ENTRY(fileops::GetFileFSRef),
    .fsRefIsValid = XT_ENTRY(fileops::FSRefIsValid),
    .releaseFile = XT_ENTRY(fileops::ReleaseFile),
    .makeFSSpecFromPath = XT_ENTRY(MakeFSSpecFromPath),
    .openNamedFileByPString = XT_ENTRY(OpenNamedFileByPString),
    .createNamedFileByPString = XT_ENTRY(CreateNamedFileByPString),
    .classicMakeFSSpecFromPath = XT_ENTRY(ClassicMakeFSSpecFromPath),
};

const xterror_group k_xterror_table = {
    .header = {sizeof(xterror_group), 1},
    .reportErrorCode = XT_ENTRY(ReportErrorCode),
};

}  // namespace xthost
