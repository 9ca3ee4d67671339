// The files of pictures: link state, HFS path, the details recorded at
// import, reachability and the FSRef.
#include <platform/PosixFiles.h>

#include "groups/PictureAccess.h"
#include "groups/PictureFileOps.h"

namespace xthost::fileops {

XTError FileIsLinked(XTFileRef file, Boolean* linked)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTFileIsLinked", linked))
        return paramErr;
    host->log().record("XTFileIsLinked");
    Picture* picture = access::PictureOfFile(host, file, "XTFileIsLinked");
    if (picture == nullptr)
        return paramErr;
    *linked = picture->linked;
    return 0;
}

XTError GetFilePath(XTFileRef file, QXStringRef* path)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetFilePath", path))
        return paramErr;
    host->log().record("XTGetFilePath");
    *path = nullptr;
    Picture* picture = access::PictureOfFile(host, file, "XTGetFilePath");
    if (picture == nullptr)
        return paramErr;
    std::optional<std::string> hfs = access::HFSPathOfFile(picture->file);
    if (!hfs)
        return fnfErr;
    *path = host->strings().make(*hfs);
    return 0;
}

XTError GetFileInfo(XTFileRef file, FInfo* info, UInt64* dataSize)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetFileInfo", info) ||
        access::NullOutput(host, "XTGetFileInfo", dataSize))
        return paramErr;
    host->log().record("XTGetFileInfo");
    Picture* picture = access::PictureOfFile(host, file, "XTGetFileInfo");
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
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTFileIsAvailable", available))
        return paramErr;
    host->log().record("XTFileIsAvailable");
    Picture* picture = access::PictureOfFile(host, file, "XTFileIsAvailable");
    if (picture == nullptr)
        return paramErr;
    *available = picture->fileAvailable();
    return 0;
}

XTError GetFileFSRef(XTFileRef file, FSRef* ref)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTGetFileFSRef", ref))
        return paramErr;
    host->log().record("XTGetFileFSRef");
    Picture* picture = access::PictureOfFile(host, file, "XTGetFileFSRef");
    if (picture == nullptr)
        return paramErr;
    if (!picture->fileRef)
        return fnfErr;
    *ref = *picture->fileRef;
    return 0;
}

XTError FSRefIsValid(const FSRef* ref, Boolean* valid)
{
    Host* host = Host::current();
    if (host == nullptr || access::NullOutput(host, "XTFSRefIsValid", ref) ||
        access::NullOutput(host, "XTFSRefIsValid", valid))
        return paramErr;
    host->log().record("XTFSRefIsValid");
    *valid = macsys::FSRefIsValid(*ref);
    return 0;
}

XTError ReleaseFile(XTFileRef file)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTReleaseFile");
    if (!host->objects().releaseFile(file)) {
        host->log().misuse("XTReleaseFile", "not a live file object of the host");
        return paramErr;
    }
    return 0;
}

}  // namespace xthost::fileops
