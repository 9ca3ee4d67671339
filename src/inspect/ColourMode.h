// The rows that depend on the picture file's format: colour mode,
// resolution, effective resolution and refinements of the format row.
#pragma once

#include "inspect/PictureInfo.h"

// Entries of string list 23333 used by the format-specific rows.
enum : long {
    kEPSModeUnknownString = 6,
    kPhotoshopEPSFormatString = 11,
    kEPSWithPreviewFormatString = 12,
    kTIFFJPEGSuffixString = 13,
    kTIFFLZWSuffixString = 14,
    kTIFFCompressedSuffixString = 15,
    kTIFFModeUnknownString = 31,
    kBitmapModeString = 34,
    kGreyscaleModeString = 35,
    kSecondPlatesGreyModeString = 36,
    kLabModeString = 37,
    kRGBModeString = 38,
    kIndexedModeString = 39,
    kCMYKModeString = 40,
    kSecondKindDCSModeString = 41,
    kDPISuffixString = 42,
    kDCSFormatString = 43,
};

// Fills the format-specific rows of `info` (whose boxID and fileRef are
// set) for a picture of host file type `fileType`: Photoshop and JPEG from
// the host, TIFF from the file's header, EPS from the host's EPS record and
// the file's image-data comment. Other types keep " – ".
void GetColourModeAndResolution(OSType fileType, XTPictureRef picture, const BOX* box,
                                picinfo* info);
