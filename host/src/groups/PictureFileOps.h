// The file group's operations on the files of pictures (picture_file_groups.cpp),
// for the group's table in file_groups.cpp.
#pragma once

#include "XTFileOps.h"

namespace xthost::fileops {

XTError FileIsLinked(XTFileRef file, Boolean* linked);
XTError GetFilePath(XTFileRef file, QXStringRef* path);
XTError GetFileInfo(XTFileRef file, FInfo* info, UInt64* dataSize);
XTError FileIsAvailable(XTFileRef file, Boolean* available);
XTError GetFileFSRef(XTFileRef file, FSRef* ref);
XTError FSRefIsValid(const FSRef* ref, Boolean* valid);
XTError ReleaseFile(XTFileRef file);

}  // namespace xthost::fileops
