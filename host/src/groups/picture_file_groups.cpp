// The files of pictures: link state, HFS path, the details recorded at
// import, reachability and the FSRef.
#include <platform/PosixFiles.h>

#include "groups/PictureAccess.h"
#include "groups/PictureFileOps.h"

namespace xthost::fileops {

XTError FileIsLinked(Call& call, XTFileRef file, Boolean* linked)
{
    Picture* picture =
        access::Begin(call, {}, linked) ? access::PictureOfFile(call, file) : nullptr;
    if (picture == nullptr)
        return paramErr;
    *linked = picture->linked;
    return 0;
}

XTError GetFilePath(Call& call, XTFileRef file, QXStringRef* path)
{
    if (!access::Begin(call, {}, path))
        return paramErr;
    *path = nullptr;
    Picture* picture = access::PictureOfFile(call, file);
    if (picture == nullptr)
        return paramErr;
    std::optional<std::string> hfs = access::HFSPathOfFile(picture->file);
    if (!hfs)
        return fnfErr;
    *path = call.services().strings().make(*hfs);
    return 0;
}

XTError GetFileInfo(Call& call, XTFileRef file, FInfo* info, UInt64* dataSize)
{
    Picture* picture =
        access::Begin(call, {}, info, dataSize) ? access::PictureOfFile(call, file) : nullptr;
    if (picture == nullptr)
        return paramErr;
    // What the host recorded when it imported the file: it had the file then.
    if (!picture->fileRef)
        return fnfErr;
    *info = picture->finderInfo;
    *dataSize = picture->dataSize;
    return 0;
}

XTError FileIsAvailable(Call& call, XTFileRef file, Boolean* available)
{
    Picture* picture =
        access::Begin(call, {}, available) ? access::PictureOfFile(call, file) : nullptr;
    if (picture == nullptr)
        return paramErr;
    *available = picture->fileAvailable();
    return 0;
}

XTError GetFileFSRef(Call& call, XTFileRef file, FSRef* ref)
{
    Picture* picture = access::Begin(call, {}, ref) ? access::PictureOfFile(call, file) : nullptr;
    if (picture == nullptr)
        return paramErr;
    if (!picture->fileRef)
        return fnfErr;
    *ref = *picture->fileRef;
    return 0;
}

XTError FSRefIsValid(Call& call, const FSRef* ref, Boolean* valid)
{
    if (!access::Begin(call, {}, ref, valid))
        return paramErr;
    *valid = macsys::FSRefIsValid(*ref);
    return 0;
}

XTError ReleaseFile(Call& call, XTFileRef file)
{
    if (!access::Begin(call, {}))
        return paramErr;
    if (!call.workspace().objects().releaseFile(file))
        return call.misuse("not a live file object of the host");
    return 0;
}

}  // namespace xthost::fileops
