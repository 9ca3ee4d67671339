// Files that the host opens by name for a plug-in, the files of pictures,
// and error reporting.
#pragma once

#include <Files.h>

#include "XTBuildSwitches.h"
#include "XTTypes.h"

// A file the host links a picture to [the caller releases it with
// XTReleaseFile within the same callback].
typedef struct XTFile* XTFileRef;

struct xtfile_group {
    xtgroupheader header;
    // Opens the named file of the host's per-user plug-in folder. `kind` is 1
    // (plug-in file), `permission` a File Manager permission (3 read/write).
    // On success *refNum is a File Manager reference number at byte 0 that
    // works with GetEOF, SetFPos, FSRead and FSWrite; the caller closes it with
    // closeFile. Error: -43 when the file does not exist.
    XTError (*openNamedFile)(QXStringRef name, UInt32 kind, SInt32 permission, long* refNum);
    // Creates the named file, empty, when it does not exist. [any time]
    XTError (*createNamedFile)(QXStringRef name);
    // Closes a reference number from openNamedFile. `kind` is 1. Error -51
    // for a reference that is not open.
    XTError (*closeFile)(long refNum, UInt32 kind);

    // Picture files (from XTGetPictureFile). Every one answers -50 for a
    // file object the host did not hand out or has taken back. [after set-up]
    // Whether the picture keeps its link to the file.
    XTError (*fileIsLinked)(XTFileRef file, Boolean* linked);
    // The file's full HFS path ("Volume:folder:name") [the caller disposes
    // of *path]; also for a file that is no longer there.
    XTError (*getFilePath)(XTFileRef file, QXStringRef* path);
    // The file's Finder info and data size as the host recorded them when
    // it imported the picture. Error -43 when it never could read the file.
    XTError (*getFileInfo)(XTFileRef file, FInfo* info, UInt64* dataSize);
    // Whether the file can be reached now.
    XTError (*fileIsAvailable)(XTFileRef file, Boolean* available);
    // The FSRef the host keeps of the file since its import (it names the
    // file object, so it goes stale when the file is removed or replaced).
    // Error -43 when the host has none.
    XTError (*getFileFSRef)(XTFileRef file, FSRef* ref);
    // Whether an FSRef still names its file. Error -50 for a null FSRef.
    XTError (*fsRefIsValid)(const FSRef* ref, Boolean* valid);
    // Takes back a file object.
    XTError (*releaseFile)(XTFileRef file);
    // The FSSpec of an absolute HFS path ("Volume:folder:name", with a
    // trailing colon for a folder or volume), NUL-terminated, in the File
    // Manager's bytes. `volume` and `directory` are 0 (other values: -50);
    // a path that does not start with a volume name: -37. Otherwise the
    // results of FSMakeFSSpec: -43 with *spec filled in when only the item
    // itself is missing, -120 for a missing folder on the way, -35 for no
    // such volume; *spec is untouched on any other error. [any time]
    XTError (*makeFSSpecFromPath)(SInt16 volume, SInt32 directory, const char* path, FSSpec* spec);
    // Generation 7's forms of openNamedFile and createNamedFile: the name is
    // a length-prefixed string (Mac Roman, or the UTF-8 of a name Mac Roman
    // cannot spell). Error -50 for a null name.
    XTError (*openNamedFileByPString)(ConstStr255Param name, UInt32 kind, SInt32 permission,
                                      long* refNum);
    XTError (*createNamedFileByPString)(ConstStr255Param name);
    // makeFSSpecFromPath in the slot where generation 7's hosts have it.
    XTError (*classicMakeFSSpecFromPath)(SInt16 volume, SInt32 directory, const char* path,
                                         FSSpec* spec);
};
static_assert(XTSLOT(xtfile_group, openNamedFile) == 0);
static_assert(XTSLOT(xtfile_group, createNamedFile) == 1);
static_assert(XTSLOT(xtfile_group, closeFile) == 2);
static_assert(XTSLOT(xtfile_group, fileIsLinked) == 3);
static_assert(XTSLOT(xtfile_group, getFilePath) == 4);
static_assert(XTSLOT(xtfile_group, getFileInfo) == 5);
static_assert(XTSLOT(xtfile_group, fileIsAvailable) == 6);
static_assert(XTSLOT(xtfile_group, getFileFSRef) == 7);
static_assert(XTSLOT(xtfile_group, fsRefIsValid) == 8);
static_assert(XTSLOT(xtfile_group, releaseFile) == 9);
static_assert(XTSLOT(xtfile_group, makeFSSpecFromPath) == 10);
static_assert(XTSLOT(xtfile_group, openNamedFileByPString) == 11);
static_assert(XTSLOT(xtfile_group, createNamedFileByPString) == 12);
static_assert(XTSLOT(xtfile_group, classicMakeFSSpecFromPath) == 13);
static_assert(sizeof(xtfile_group) == XTGROUPSIZE(14));
extern const xtfile_group* xtfile_funchndl;

inline XTError XTOpenNamedFile(QXStringRef name, UInt32 kind, SInt32 permission, long* refNum)
{
    return xtfile_funchndl->openNamedFile(name, kind, permission, refNum);
}
inline XTError XTCreateNamedFile(QXStringRef name)
{
    return xtfile_funchndl->createNamedFile(name);
}
inline XTError XTOpenNamedFile(ConstStr255Param name, UInt32 kind, SInt32 permission, long* refNum)
{
    return xtfile_funchndl->openNamedFileByPString(name, kind, permission, refNum);
}
inline XTError XTCreateNamedFile(ConstStr255Param name)
{
    return xtfile_funchndl->createNamedFileByPString(name);
}
inline XTError XTCloseFile(long refNum, UInt32 kind)
{
    return xtfile_funchndl->closeFile(refNum, kind);
}
inline XTError XTFileIsLinked(XTFileRef file, Boolean* linked)
{
    return xtfile_funchndl->fileIsLinked(file, linked);
}
inline XTError XTGetFilePath(XTFileRef file, QXStringRef* path)
{
    return xtfile_funchndl->getFilePath(file, path);
}
inline XTError XTGetFileInfo(XTFileRef file, FInfo* info, UInt64* dataSize)
{
    return xtfile_funchndl->getFileInfo(file, info, dataSize);
}
inline XTError XTFileIsAvailable(XTFileRef file, Boolean* available)
{
    return xtfile_funchndl->fileIsAvailable(file, available);
}
inline XTError XTGetFileFSRef(XTFileRef file, FSRef* ref)
{
    return xtfile_funchndl->getFileFSRef(file, ref);
}
inline XTError XTFSRefIsValid(const FSRef* ref, Boolean* valid)
{
    return xtfile_funchndl->fsRefIsValid(ref, valid);
}
inline XTError XTReleaseFile(XTFileRef file) { return xtfile_funchndl->releaseFile(file); }
// The host-interface layer's name for making an FSSpec of a full path.
// Generation 7's build calls it through that generation's slot.
inline XTError XTFSMakeFSSpecEX(SInt16 volume, SInt32 directory, const char* path, FSSpec* spec)
{
#if XT_CLASSIC_FSSPEC_SLOT
    return xtfile_funchndl->classicMakeFSSpecFromPath(volume, directory, path, spec);
#else
    return xtfile_funchndl->makeFSSpecFromPath(volume, directory, path, spec);
#endif
}

struct xterror_group {
    xtgroupheader header;
    // Tells the host of an error the plug-in met; the host records it.
    XTError (*reportErrorCode)(OSErr error);
};
static_assert(XTSLOT(xterror_group, reportErrorCode) == 0);
static_assert(sizeof(xterror_group) == XTGROUPSIZE(1));
extern const xterror_group* xterror_funchndl;

inline XTError XTReportErrorCode(OSErr error) { return xterror_funchndl->reportErrorCode(error); }
