// Pictures in boxes: kind, link, bounds, file, format details and the EPS
// record of the picture group.
#pragma once

#include <cstddef>

#include "XTBoxOps.h"
#include "XTDrawOps.h"
#include "XTFileOps.h"

// Picture bounds: four 16.16 values in points.
struct xtfixedrect {
    Fixed top;
    Fixed left;
    Fixed bottom;
    Fixed right;
};

// Bits of xtepsinfo::flags.
enum : UInt8 {
    kXTEPSDCS1 = 0x40,  // a DCS 1.0 file: its plates are files of their own
    kXTEPSDCS2 = 0x80,  // a DCS 2.0 file
};

// What XTGetBoxEPSInfo asks for (bits).
enum : UInt32 {
    kXTEPSInfoValues = 1,      // flags, offsets, bounding box
    kXTEPSInfoPlateNames = 2,  // the two lists of plate names
};

// The host's record of an EPS picture. The plug-in clears it
// (XTClearMemory), the host fills it, and the plug-in hands it to
// XTReleaseEPSInfo within the same callback.
struct xtepsinfo {
    UInt32 size;  // set by the host
    UInt8 flags;  // kXTEPSDCS1, kXTEPSDCS2
    UInt8 reserved[3];
    SInt32
        postScriptOffset;  // where the PostScript text begins: 0, or the DOS binary header's offset
    Fixed bboxLeft;        // the bounding box in points (y grows upward)
    Fixed bboxBottom;
    Fixed bboxRight;
    Fixed bboxTop;
    // The TIFF preview of a DOS binary EPS file; both 0 when it has none.
    SInt32 previewOffset;
    SInt32 previewLength;
    // Plate names, Mac Roman [owned by the host until XTReleaseEPSInfo]:
    // the DCS 1.0 plate files, and the DCS 2.0 plates.
    SInt32 plateNameCount;
    const Str255* plateNames;
    SInt32 secondPlateNameCount;
    const Str255* secondPlateNames;
};
static_assert(offsetof(xtepsinfo, flags) == 4 && offsetof(xtepsinfo, postScriptOffset) == 8 &&
              offsetof(xtepsinfo, bboxLeft) == 12 && offsetof(xtepsinfo, bboxRight) == 20 &&
              offsetof(xtepsinfo, previewOffset) == 28 &&
              offsetof(xtepsinfo, plateNameCount) == 36);

// What generation 7's hosts tell of the picture of a box in one record: its
// file as an FSSpec and as a full HFS path, its bounds and the modification
// date of its file at the import. The plug-in gives its own storage; the
// record holds nothing to release.
struct xtboxpicturerecord {
    UInt32 size;      // set by the host
    FSSpec fileSpec;  // volume 0, directory 0 and an empty name without a file on disk
    // The file's full HFS path ("Volume:folder:name") as a length-prefixed
    // string in the File Manager's bytes; a longer path is cut at 255 bytes,
    // at a character boundary. Empty without a file on disk.
    Str255 filePath;
    xtfixedrect bounds;  // points: 0, 0, height, width
    // Seconds since 1 January 1904, local time; 0 when there is none or when
    // modDateOutOfRange says 32 bits of such seconds cannot hold it.
    UInt32 modDate;
    UInt8 modDateOutOfRange;
    UInt8 reserved[3];
};

struct xtpicture_group {
    xtgroupheader header;
    // The kind of the picture of box `boxID`, as the host's usage list shows
    // it (`form` 1): 0 OK, 1 Missing (the file's details are not available),
    // others as XTGetPictureKindName names them. Error -50 for a box that is
    // no picture box. [after set-up]
    XTError (*getPictureKind)(UInt32 boxID, UInt32 form, SInt16* kind);
    // The host's name of a picture kind [the caller disposes of *name].
    // Error -50, *name null, for a kind the host does not define.
    XTError (*getPictureKindName)(SInt16 kind, QXStringRef* name, UInt32 reserved);
    // The link of the picture of box `boxID`: *status 0 linked to its file,
    // 1 the link is broken, 3 no file on disk (pasted). *link is the file's
    // path [the caller disposes of it], null for a picture without a file.
    // Error -50 for a box that is no picture box or holds no picture.
    XTError (*getPictureLinkInfo)(UInt32 boxID, QXStringRef* link, SInt16* status);
    // Whether the picture object holds no picture (an empty box). Error -50
    // for an object the host did not hand out.
    XTError (*isPictureEmpty)(XTPictureRef picture, Boolean* empty);
    // The picture's bounds in points: 0, 0, height, width.
    XTError (*getPictureBounds)(XTPictureRef picture, xtfixedrect* bounds);
    // The picture's file [the caller releases it with XTReleaseFile]. Error
    // -43, *file null, for an empty picture or one without a file on disk.
    XTError (*getPictureFile)(XTPictureRef picture, XTFileRef* file);
    // The file's modification date when the picture was imported, seconds
    // since 1 January 1904, local time; 0 when it has none. Error -50,
    // *seconds 0, for a date 32 bits of such seconds cannot hold (before
    // 1904 or after 6 February 2040).
    XTError (*getPictureModDate)(XTPictureRef picture, UInt32* seconds);
    // The host's file type of the picture ('TIFF', 'EPSF', 'JPEG', '8BPS',
    // 'PNGf', 'GIFf', 'PICT'; first character most significant); 0 for a
    // type the host does not know.
    XTError (*getPictureFileType)(XTPictureRef picture, OSType* type);
    // The resolution of a raster picture in dots per inch. Error -50 for a
    // picture without pixels (EPS) or an empty one.
    XTError (*getPictureResolution)(XTPictureRef picture, Float64* dotsPerInch);
    // The colour space of a raster picture, in the host's byte order:
    // 'QGRY', 'QRGB', 'QCMK', 'QLAB', 'QIDX', 'QBIT', 'QMCH' or 'QDUO'.
    // Error -50, *space unchanged, when the host does not know it.
    XTError (*getPictureColorSpace)(XTPictureRef picture, UInt32* space);
    // Fills `record` (cleared by the caller) for the EPS picture of box
    // `boxID` with what `what` asks for. *status 0: filled; 1: the picture
    // is no EPS picture; 2: the host has no record of it (its file could not
    // be read). Error -50 for a box that is no picture box or a null record.
    XTError (*getBoxEPSInfo)(UInt32 boxID, UInt32 what, xtepsinfo* record, SInt16* status);
    // Releases what the host put into a record filled by getBoxEPSInfo.
    // Error -50 for a record the host did not fill or has already released.
    XTError (*releaseEPSInfo)(xtepsinfo* record);
    // The picture's preview as the layout window shows it [the caller
    // releases it with XTImageRelease within the same callback]. The host
    // renders lazily: until the box's page has been shown, 0 with *image
    // null. Error -43, *image null, for a picture without a preview (an
    // empty box, nothing the host could decode); -50 for an object the host
    // did not hand out. [after set-up]
    XTError (*getPreviewImage)(XTPictureRef picture, XTImageRef* image);
    // Fills `record` for the picture of box `boxID`, the way generation 7
    // asks for a picture's file, bounds and date. Error -50 for a box that
    // is no picture box, holds no picture, or a null record; -43 for a
    // picture without a file on disk (its bounds are filled in). [after
    // set-up]
    XTError (*getBoxPictureRecord)(UInt32 boxID, xtboxpicturerecord* record);
    // The host's name of a picture kind as plain text, the way generation 7
    // asks for it: a length-prefixed string in Mac Roman (UTF-8 for a name
    // with a character Mac Roman lacks), cut after 255 bytes at a character
    // boundary. Error -50, an empty name, for a kind the host does not
    // define; -50 for a null name. [after set-up]
    XTError (*getPictureKindText)(SInt16 kind, StringPtr name);
};
static_assert(XTSLOT(xtpicture_group, getPictureKind) == 0);
static_assert(XTSLOT(xtpicture_group, getPictureKindName) == 1);
static_assert(XTSLOT(xtpicture_group, getPictureLinkInfo) == 2);
static_assert(XTSLOT(xtpicture_group, isPictureEmpty) == 3);
static_assert(XTSLOT(xtpicture_group, getPictureBounds) == 4);
static_assert(XTSLOT(xtpicture_group, getPictureFile) == 5);
static_assert(XTSLOT(xtpicture_group, getPictureModDate) == 6);
static_assert(XTSLOT(xtpicture_group, getPictureFileType) == 7);
static_assert(XTSLOT(xtpicture_group, getPictureResolution) == 8);
static_assert(XTSLOT(xtpicture_group, getPictureColorSpace) == 9);
static_assert(XTSLOT(xtpicture_group, getBoxEPSInfo) == 10);
static_assert(XTSLOT(xtpicture_group, releaseEPSInfo) == 11);
static_assert(XTSLOT(xtpicture_group, getPreviewImage) == 12);
static_assert(XTSLOT(xtpicture_group, getBoxPictureRecord) == 13);
static_assert(XTSLOT(xtpicture_group, getPictureKindText) == 14);
static_assert(sizeof(xtpicture_group) == XTGROUPSIZE(15));
extern const xtpicture_group* xtpicture_funchndl;

inline XTError XTGetPictureKind(UInt32 boxID, UInt32 form, SInt16* kind)
{
    return xtpicture_funchndl->getPictureKind(boxID, form, kind);
}
inline XTError XTGetPictureKindName(SInt16 kind, QXStringRef* name, UInt32 reserved)
{
    return xtpicture_funchndl->getPictureKindName(kind, name, reserved);
}
inline XTError XTGetPictureLinkInfo(UInt32 boxID, QXStringRef* link, SInt16* status)
{
    return xtpicture_funchndl->getPictureLinkInfo(boxID, link, status);
}
inline XTError XTIsPictureEmpty(XTPictureRef picture, Boolean* empty)
{
    return xtpicture_funchndl->isPictureEmpty(picture, empty);
}
inline XTError XTGetPictureBounds(XTPictureRef picture, xtfixedrect* bounds)
{
    return xtpicture_funchndl->getPictureBounds(picture, bounds);
}
inline XTError XTGetPictureFile(XTPictureRef picture, XTFileRef* file)
{
    return xtpicture_funchndl->getPictureFile(picture, file);
}
inline XTError XTGetPictureModDate(XTPictureRef picture, UInt32* seconds)
{
    return xtpicture_funchndl->getPictureModDate(picture, seconds);
}
inline XTError XTGetPictureFileType(XTPictureRef picture, OSType* type)
{
    return xtpicture_funchndl->getPictureFileType(picture, type);
}
inline XTError XTGetPictureResolution(XTPictureRef picture, Float64* dotsPerInch)
{
    return xtpicture_funchndl->getPictureResolution(picture, dotsPerInch);
}
inline XTError XTGetPictureColorSpace(XTPictureRef picture, UInt32* space)
{
    return xtpicture_funchndl->getPictureColorSpace(picture, space);
}
inline XTError XTGetBoxEPSInfo(UInt32 boxID, UInt32 what, xtepsinfo* record, SInt16* status)
{
    return xtpicture_funchndl->getBoxEPSInfo(boxID, what, record, status);
}
inline XTError XTReleaseEPSInfo(xtepsinfo* record)
{
    return xtpicture_funchndl->releaseEPSInfo(record);
}
inline XTError XTGetPreviewImage(XTPictureRef picture, XTImageRef* image)
{
    return xtpicture_funchndl->getPreviewImage(picture, image);
}
inline XTError XTGetBoxPictureRecord(UInt32 boxID, xtboxpicturerecord* record)
{
    return xtpicture_funchndl->getBoxPictureRecord(boxID, record);
}
inline XTError XTGetPictureKindText(SInt16 kind, StringPtr name)
{
    return xtpicture_funchndl->getPictureKindText(kind, name);
}

// The EPS records of host generation 7, a group of their own: the same
// record, always filled whole (values and both lists of plate names).
struct xteps_group {
    xtgroupheader header;
    // Fills `record` (cleared by the caller) for the EPS picture of box
    // `boxID`; *status as getBoxEPSInfo gives it (0 filled, 1 no EPS
    // picture, 2 no record of it). The caller gives the record back with
    // disposeEPSRecord within the same callback. Error -50 for a box that
    // is no picture box or a null record. [gen 7] [after set-up]
    XTError (*getEPSRecord)(UInt32 boxID, xtepsinfo* record, SInt16* status);
    // Releases what the host put into a record filled by getEPSRecord.
    // Error -50 for a record the host did not fill or has already released.
    XTError (*disposeEPSRecord)(xtepsinfo* record);
};
static_assert(XTSLOT(xteps_group, getEPSRecord) == 0);
static_assert(XTSLOT(xteps_group, disposeEPSRecord) == 1);
static_assert(sizeof(xteps_group) == XTGROUPSIZE(2));
extern const xteps_group* xteps_funchndl;

inline XTError XTGetEPSRecord(UInt32 boxID, xtepsinfo* record, SInt16* status)
{
    return xteps_funchndl->getEPSRecord(boxID, record, status);
}
inline XTError XTDisposeEPSRecord(xtepsinfo* record)
{
    return xteps_funchndl->disposeEPSRecord(record);
}
