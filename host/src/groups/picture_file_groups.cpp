// The files of pictures: link state, HFS path, the details recorded at
// import, reachability and the FSRef.
#include <platform/PosixFiles.h>

#include "groups/PictureAccess.h"
#include "groups/PictureFileOps.h"

namespace xthost::fileops {

using access::PictureCall;

XTError FileIsLinked(XTFileRef file, Boolean* linked)
{
    PictureCall call("XTFileIsLinked", {}, linked);
    Picture* picture = call ? call.pictureOfFile(file) : nullptr;
    if (picture == nullptr)
        return paramErr;
    *linked = picture->linked;
    return 0;
}

XTError GetFilePath(XTFileRef file, QXStringRef* path)
{
    PictureCall call("XTGetFilePath", {}, path);
    if (!call)
        return paramErr;
    *path = nullptr;
    Picture* picture = call.pictureOfFile(file);
    if (picture == nullptr)
        return paramErr;
    std::optional<std::string> hfs = access::HFSPathOfFile(picture->file);
    if (!hfs)
        return fnfErr;
    *path = call.host().services().strings().make(*hfs);
    return 0;
}

XTError GetFileInfo(XTFileRef file, FInfo* info, UInt64* dataSize)
{
    PictureCall call("XTGetFileInfo", {}, info, dataSize);
    Picture* picture = call ? call.pictureOfFile(file) : nullptr;
    if (picture == nullptr)
        return paramErr;
    // What the host recorded when it imported the file: it had the file then.
    if (!picture->fileRef)
        return fnfErr;
    *info = picture->finderInfo;
    *dataSize = picture->dataSize;
    return 0;
}

XTError FileIsAvailable(XTFileRef file, Boolean* available)
{
    PictureCall call("XTFileIsAvailable", {}, available);
    Picture* picture = call ? call.pictureOfFile(file) : nullptr;
    if (picture == nullptr)
        return paramErr;
    *available = picture->fileAvailable();
    return 0;
}

XTError GetFileFSRef(XTFileRef file, FSRef* ref)
{
    PictureCall call("XTGetFileFSRef", {}, ref);
    Picture* picture = call ? call.pictureOfFile(file) : nullptr;
    if (picture == nullptr)
        return paramErr;
    if (!picture->fileRef)
        return fnfErr;
    *ref = *picture->fileRef;
    return 0;
}

XTError FSRefIsValid(const FSRef* ref, Boolean* valid)
{
    PictureCall call("XTFSRefIsValid", {}, ref, valid);
    if (!call)
        return paramErr;
    *valid = macsys::FSRefIsValid(*ref);
    return 0;
}

XTError ReleaseFile(XTFileRef file)
{
    PictureCall call("XTReleaseFile", {});
    if (!call)
        return paramErr;
    if (!call.host().workspace().objects().releaseFile(file))
        return call.misuse("not a live file object of the host");
    return 0;
}

}  // namespace xthost::fileops
