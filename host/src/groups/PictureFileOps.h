// The file group's operations on the files of pictures (picture_file_groups.cpp),
// for the group's table in file_groups.cpp.
#pragma once

#include "XTFileOps.h"

namespace xthost {
class Call;
}

namespace xthost::fileops {

XTError FileIsLinked(Call& call, XTFileRef file, Boolean* linked);
XTError GetFilePath(Call& call, XTFileRef file, QXStringRef* path);
XTError GetFileInfo(Call& call, XTFileRef file, FInfo* info, UInt64* dataSize);
XTError FileIsAvailable(Call& call, XTFileRef file, Boolean* available);
XTError GetFileFSRef(Call& call, XTFileRef file, FSRef* ref);
XTError FSRefIsValid(Call& call, const FSRef* ref, Boolean* valid);
XTError ReleaseFile(Call& call, XTFileRef file);

}  // namespace xthost::fileops
