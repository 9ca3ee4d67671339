// What the picture window shows of the picture of one box: the picinfo
// record, its one instance G_INFO, and its collection from the host, the
// system and the picture file's header.
#pragma once

#include <Files.h>

#include "PluginGlobals.h"
#include "XTBuildSwitches.h"
#include "XTGroups.h"
#include "inspect/PictureFile.h"

// Finds the application that opens a picture file: 0 and the application,
// or an error. Generation 7 knows the file by FSSpec and is also told the
// file's Finder creator.
#if XT_FILE_OBJECTS
using ApplicationFinder = OSErr (*)(FSRef document, FSSpec* application);
#else
using ApplicationFinder = OSErr (*)(const FSSpec* document, FSSpec* application, UInt32* creator);
#endif

// A text row of the record: a length byte and up to 254 characters.
typedef unsigned char PictureInfoRow[255];

struct picinfo {
    UInt32 boxID;  // the box to inspect; set by the caller
#if XT_SPREAD_NAVIGATION
    SInt32 spreadNumber;  // its spread; set by the window and the navigation
#endif
    Boolean isNoDiskPicture;
    Boolean fileInfoMissing;  // no size, colour mode, resolution or application
    Boolean fileUnreachable;  // no colour mode, resolution or application
    Boolean colourModeUnknown;
    Boolean resolutionUnknown;
    UInt32 fileSize;  // bytes; a larger file shows 0xFFFFFFFF
    Str255 filePath;
    Str255 fileName;
    PictureInfoRow fileSizeText;
    PictureInfoRow modifiedText;
    PictureInfoRow formatText;
    PictureInfoRow colourModeText;
    PictureInfoRow resolutionText;
    PictureInfoRow effectiveResolutionText;
    PictureInfoRow applicationName;
    PictureInfoRow plateCountText;
    PictureInfoRow secondPlateCountText;
    PictureInfoRow scaleText;
    PictureInfoRow colourProfileName;
    SInt16 pictureKind;  // the host's kind code; 1: the file's details are not available
    SInt16 plateCount;
    SInt16 secondPlateCount;
    UInt32 modifiedDate;        // seconds since 1 January 1904
    PictureFileRef fileRef;     // the picture file (an FSSpec in generation 7)
    FSSpec applicationSpec;     // the application that opens the file
    xtfixedrect pictureBounds;  // points
};

// The host's picture kind whose file details are not available.
enum : SInt16 { kPictureKindMissing = 1 };

// Entries of string list 23333 used for the record's rows.
enum : long {
    kNoDiskPictureNameString = 9,
    kEPSFormatString = 10,
    kScitexFormatString = 17,
    kPhotoCDFormatString = 18,
    kGIFFormatString = 19,
    kPhotoshopFormatString = 20,
    kNoApplicationString = 21,
    kMegabyteSuffixString = 32,
    kKilobyteSuffixString = 33,
};

// Fills `info` for the picture box info->boxID (which must name a picture
// box of the current document): every row and flag is rebuilt. Always 0;
// what could not be found is left as " – " or flagged for CleanUpRowFields.
// `findApplication` finds the application that opens the picture's file
// (the window passes FindApplicationFromDocument of apps/Launch.h).
OSErr GetPictureInfo(picinfo* info, ApplicationFinder findApplication);

// A path too long for its row keeps the whole names from the volume down
// that fit, then this mark as its last name: "Volume:folder:…" (Mac Roman
// ellipsis).
constexpr unsigned char kCutPathMark = 0xC9;
// True when `path` is the cut path of the file named `fileName` (whose own
// name is not the mark).
bool IsCutPath(ConstStr255Param path, ConstStr255Param fileName);

// True when the box is a picture box whose picture has no file on disk.
Boolean IsNoDiskPicture(UInt32 boxID);
