// Colour mode and resolution by file format.
#include "inspect/ColourMode.h"

#include <FixMath.h>
#include <TextUtils.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Q8_Library_CommonFunctions.h"
#include "inspect/FieldFormatting.h"
#include "inspect/photoshop_eps_reader.h"
#include "inspect/tiff_header_reader.h"

namespace {

constexpr OSType kPhotoshopType = FOUR_CHAR_CODE("8BPS");
constexpr OSType kJPEGType = FOUR_CHAR_CODE("JPEG");
constexpr OSType kTIFFType = FOUR_CHAR_CODE("TIFF");
constexpr OSType kEPSType = FOUR_CHAR_CODE("EPSF");

// 1 / 2.54 as a 16.16 value: dots per centimetre to dots per inch.
constexpr Fixed kInchesPerCentimetre = 25801;

void SetRowToEntry(PictureInfoRow& row, long entry)
{
    Str255 text;
    GETSTRING(text, entry, 255);
    SetRow(row, text);
}

void AppendEntryToRow(PictureInfoRow& row, long entry)
{
    Str255 text;
    GETSTRING(text, entry, 255);
    AppendToRow(row, text);
}

// The larger of the box's two picture scales.
Fixed BoxScale(const BOX* box) { return std::max(box->picHScale, box->picVScale); }

// A 16.16 value rounded to the nearest whole number, halves up.
long RoundFixed(Fixed value) { return static_cast<long>((std::int64_t(value) + 0x8000) >> 16); }

// `row` = the number and the dpi suffix.
void SetResolutionRow(PictureInfoRow& row, long dotsPerInch)
{
    Str255 text, suffix;
    NumToString(dotsPerInch, text);
    GETSTRING(suffix, kDPISuffixString, 255);
    XTAppendPString(suffix, text);
    SetRow(row, text);
}

// Both resolution rows from a resolution `r` in dots per inch (16.16) and
// the box's scale.
void SetResolutionRows(picinfo* info, Fixed r, const BOX* box)
{
    SetResolutionRow(info->resolutionText, RoundFixed(r));
    SetResolutionRow(info->effectiveResolutionText, RoundFixed(FixDiv(r, BoxScale(box))));
}

void PhotoshopOrJPEGRows(XTPictureRef picture, const BOX* box, picinfo* info)
{
    Float64 resolution = 0;
    OSErr resolutionError = static_cast<OSErr>(XTGetPictureResolution(picture, &resolution));
    UInt32 space = XTCODE("QRGB");
    XTGetPictureColorSpace(picture, &space);
    if (space == XTCODE("QGRY"))
        SetRowToEntry(info->colourModeText, kGreyscaleModeString);
    else if (space == XTCODE("QRGB"))
        SetRowToEntry(info->colourModeText, kRGBModeString);
    else if (space == XTCODE("QCMK"))
        SetRowToEntry(info->colourModeText, kCMYKModeString);
    // Without a resolution from the host the rows are unknown rather than 0.
    if (resolutionError != noErr || !std::isfinite(resolution) || resolution < 0) {
        info->resolutionUnknown = true;
        return;
    }
    // The resolution is cut to a whole number, not rounded.
    long whole = static_cast<long>(std::min(resolution, 2147483647.0));
    SetResolutionRow(info->resolutionText, whole);
    SetResolutionRow(info->effectiveResolutionText,
                     RoundFixed(FixDiv(Long2Fix(whole), BoxScale(box))));
}

// The colour-mode row of a TIFF's PhotometricInterpretation.
void TIFFColourMode(short photometric, const BOX* box, picinfo* info)
{
    long entry;
    switch (photometric) {
    case -1: info->colourModeUnknown = true; return;
    case 0:
    case 1: entry = box->oneBit == 1 ? kBitmapModeString : kGreyscaleModeString; break;
    case 2: entry = kRGBModeString; break;
    case 3: entry = kIndexedModeString; break;
    case 5: entry = kCMYKModeString; break;
    default: entry = kTIFFModeUnknownString; break;
    }
    SetRowToEntry(info->colourModeText, entry);
}

void TIFFRows(const BOX* box, picinfo* info)
{
    short photometric = 0, unit = 0, compression = 0;
    long numerator = 0, denominator = 0;
    if (MyParseTIFF(info->fileRef, &photometric, &numerator, &denominator, &unit, &compression) !=
        noErr) {
        info->colourModeUnknown = info->resolutionUnknown = true;
        return;
    }
    switch (compression) {
    case 1:
    case -1: break;  // none, or the TIFF default (none)
    case 5: AppendEntryToRow(info->formatText, kTIFFLZWSuffixString); break;
    case 6: AppendEntryToRow(info->formatText, kTIFFJPEGSuffixString); break;
    default: AppendEntryToRow(info->formatText, kTIFFCompressedSuffixString); break;
    }
    TIFFColourMode(photometric, box, info);

    // The halves are the file's unsigned 32-bit values. A denominator of 0
    // gives no resolution: the rows are unknown rather than a division by 0.
    if (numerator == -1 || denominator == -1 || unit == -1 || denominator == 0) {
        info->resolutionUnknown = true;
        return;
    }
    auto halfValue = [](long half) { return static_cast<UInt32>(half); };
    UInt32 num = halfValue(numerator), den = halfValue(denominator);
    Fixed r = num <= INT32_MAX && den <= INT32_MAX
                  ? FixDiv(static_cast<Fixed>(num), static_cast<Fixed>(den))
                  : X2Fix(double(num) / double(den));
    if (unit == 3)
        r = FixDiv(r, kInchesPerCentimetre);
    SetResolutionRows(info, r, box);
}

// The colour-mode entry of a Photoshop EPS image-data comment's mode.
long EPSColourModeEntry(long mode, long depth, const picinfo* info)
{
    switch (mode) {
    case 1:
        if (depth == 1)
            return kBitmapModeString;
        return info->secondPlateCount != 0 ? kSecondPlatesGreyModeString : kGreyscaleModeString;
    case 2: return kLabModeString;
    case 3: return kRGBModeString;
    case 4: return kCMYKModeString;
    case 5: return kSecondKindDCSModeString;
    default: return kEPSModeUnknownString;
    }
}

void EPSRows(const BOX* box, picinfo* info)
{
    xtepsinfo record;
    XTClearMemory(&record, sizeof record);
    SInt16 status = 0;
    if (XTGetBoxEPSInfo(info->boxID, kXTEPSInfoValues | kXTEPSInfoPlateNames, &record, &status) !=
            0 ||
        status != 0) {
        info->colourModeUnknown = info->resolutionUnknown = true;
        return;
    }
    if (record.flags & (kXTEPSDCS1 | kXTEPSDCS2))
        SetRowToEntry(info->formatText, kDCSFormatString);
    if (record.previewOffset != 0 && record.previewLength != 0)
        SetRowToEntry(info->formatText, kEPSWithPreviewFormatString);

    long width = 0, depth = 0, mode = 0, padChannels = 0, blockSize = 0;
    Str255 cyanPlateName;
    const OSErr parsed = MyParsePhotoshopEPS(record.postScriptOffset, info->fileRef, &width,
                                             &depth, &mode, &padChannels, &blockSize,
                                             cyanPlateName);
    if (parsed != noErr) {
        // -1: no image data, an EPS that is no Photoshop picture, whose
        // rows stay empty. Any other result is a file that could not be
        // read: what it holds is unknown, not absent.
        if (parsed != -1)
            info->colourModeUnknown = info->resolutionUnknown = true;
        XTReleaseEPSInfo(&record);
        return;
    }
    if (padChannels == 0 && blockSize == 1)
        SetRowToEntry(info->formatText, kPhotoshopEPSFormatString);
    if (record.flags & kXTEPSDCS1)
        mode = 4;
    else if (record.flags & kXTEPSDCS2)
        mode = 5;
    SetRowToEntry(info->colourModeText, EPSColourModeEntry(mode, depth, info));

    // Pixels across the bounding box, times 72 points an inch. A box without
    // width gives no resolution: the rows are unknown, nothing is divided.
    std::int64_t boxWidth = std::int64_t(record.bboxRight) - std::int64_t(record.bboxLeft);
    if (boxWidth <= 0 || boxWidth > INT32_MAX) {
        info->resolutionUnknown = true;
    } else {
        Fixed perPoint = FixDiv(Long2Fix(width), static_cast<Fixed>(boxWidth));
        SetResolutionRows(info, FixMul(perPoint, Long2Fix(72)), box);
    }
    XTReleaseEPSInfo(&record);
}

}  // namespace

void GetColourModeAndResolution(OSType fileType, XTPictureRef picture, const BOX* box,
                                picinfo* info)
{
    switch (fileType) {
    case kPhotoshopType:
    case kJPEGType: PhotoshopOrJPEGRows(picture, box, info); break;
    case kTIFFType: TIFFRows(box, info); break;
    case kEPSType: EPSRows(box, info); break;
    default: break;
    }
}
