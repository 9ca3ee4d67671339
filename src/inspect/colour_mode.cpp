// Colour mode and resolution by file format.
#include "inspect/ColourMode.h"

#include <Resources.h>
#include <TextUtils.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "PluginStrings.h"
#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"
#include "inspect/FieldFormatting.h"
#include "inspect/photoshop_eps_reader.h"
#include "inspect/tiff_header_reader.h"

namespace {

constexpr OSType kPhotoshopType = FOUR_CHAR_CODE("8BPS");
constexpr OSType kJPEGType = FOUR_CHAR_CODE("JPEG");
constexpr OSType kTIFFType = FOUR_CHAR_CODE("TIFF");
constexpr OSType kEPSType = FOUR_CHAR_CODE("EPSF");
// The EPS reader's result when the file has no image-data comment.
constexpr OSErr kCommentNotFound = -1;

// 1 / 2.54 as the 16.16 value the resolution has always been divided by:
// dots per centimetre to dots per inch.
constexpr double kInchesPerCentimetre = 25801.0 / 65536.0;

// The larger of the box's two picture scales, as a factor (1 for 100%).
double BoxScale(const BOX* box) { return std::max(box->picHScale, box->picVScale) / 65536.0; }

// A resolution computed at full range, as the whole number its row shows:
// rounded, halves up, and pinned only here to what the row's number holds.
long WholeResolution(double dotsPerInch)
{
    return static_cast<long>(std::clamp(std::floor(dotsPerInch + 0.5), 0.0, 2147483647.0));
}

// `row` = the number and the dpi suffix.
void SetResolutionRow(PictureInfoRow& row, long dotsPerInch)
{
    Str255 text, suffix;
    NumToString(dotsPerInch, text);
    GETSTRING(suffix, kDPISuffixString, 255);
    XTAppendPString(suffix, text);
    SetRow(row, text);
}

// The effective resolution row: the resolution over the box's scale. A box
// of no scale has no effective resolution (nothing is divided by 0).
void SetEffectiveResolutionRow(picinfo* info, double dotsPerInch, const BOX* box)
{
    double scale = BoxScale(box);
    if (scale <= 0)
        SetRow(info->effectiveResolutionText, kUnknownRowText);
    else
        SetResolutionRow(info->effectiveResolutionText, WholeResolution(dotsPerInch / scale));
}

// Both resolution rows from a resolution in dots per inch and the box's
// scale. Nothing is carried in 16.16 on the way, so resolutions past
// 32767 dpi and large pixel counts show their real values.
void SetResolutionRows(picinfo* info, double dotsPerInch, const BOX* box)
{
    SetResolutionRow(info->resolutionText, WholeResolution(dotsPerInch));
    SetEffectiveResolutionRow(info, dotsPerInch, box);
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
    SetEffectiveResolutionRow(info, double(whole), box);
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
    double r = double(static_cast<UInt32>(numerator)) / double(static_cast<UInt32>(denominator));
    if (unit == 3)
        r /= kInchesPerCentimetre;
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

// The host's EPS record of the box: generation 7's host keeps it in a group
// of its own. True when the host filled it.
bool GetEPSRecordOfBox(UInt32 boxID, xtepsinfo* record)
{
    XTClearMemory(record, sizeof *record);
    SInt16 status = 0;
#if XT_DCS_PLATES
    XTError err = XTGetEPSRecord(boxID, record, &status);
#else
    XTError err = XTGetBoxEPSInfo(boxID, kXTEPSInfoValues | kXTEPSInfoPlateNames, record, &status);
#endif
    return err == 0 && status == 0;
}

void ReleaseEPSRecord(xtepsinfo* record)
{
#if XT_DCS_PLATES
    XTDisposeEPSRecord(record);
#else
    XTReleaseEPSInfo(record);
#endif
}

#if XT_DCS_PLATES
// A plate count as its row shows it: a leading blank below 10.
void SetPlateCountRow(PictureInfoRow& row, SInt16 count)
{
    Str255 text, number;
    CopyCStringToPascal(count < 10 ? " " : "", text);
    NumToString(count, number);
    XTAppendPString(number, text);
    SetRow(row, text);
}

// The counts of the host's two lists of plate names, for a DCS file (one
// the host flags, or one that names plates of either kind).
void SetPlateCountRows(const xtepsinfo& record, picinfo* info)
{
    if (!(record.flags & (kXTEPSDCS1 | kXTEPSDCS2)) && record.plateNameCount <= 0 &&
        record.secondPlateNameCount <= 0)
        return;
    auto count = [](SInt32 names) { return SInt16(std::clamp<SInt32>(names, 0, 32767)); };
    info->plateCount = count(record.plateNameCount);
    info->secondPlateCount = count(record.secondPlateNameCount);
    SetPlateCountRow(info->plateCountText, info->plateCount);
    SetPlateCountRow(info->secondPlateCountText, info->secondPlateCount);
}

// The reader run again for a DCS file whose main file has no image-data
// comment: on the cyan plate file (named in the main file, in the main
// file's folder), then on the main file's name with ".1" appended, both
// files of their own whose text starts at byte 0. The first run that finds
// the comment gives the values; else the last run's result.
OSErr ParsePlateFiles(const FSSpec& file, ConstStr255Param cyanPlateName, long* width, long* depth,
                      long* mode, long* padChannels, long* blockSize)
{
    Str255 names[2];
    // A partial path, ":" and the name, stays in the main file's folder
    // whatever the name holds.
    CopyCStringToPascal(":", names[0]);
    XTAppendPString(cyanPlateName, names[0]);
    CopyCStringToPascal(":", names[1]);
    XTAppendPString(file.name, names[1]);
    Str255 suffix;
    CopyCStringToPascal(".1", suffix);
    XTAppendPString(suffix, names[1]);
    OSErr result = -1;
    for (int i = cyanPlateName[0] == 0 ? 1 : 0; i < 2; ++i) {
        FSSpec plate;
        if (FSMakeFSSpec(file.vRefNum, file.parID, names[i], &plate) != noErr)
            continue;
        Str255 ignored;
        result = MyParsePhotoshopEPS(0, plate, width, depth, mode, padChannels, blockSize, ignored);
        if (result == noErr)
            break;
    }
    return result;
}
#endif

void EPSRows(const BOX* box, picinfo* info)
{
    xtepsinfo record;
    if (!GetEPSRecordOfBox(info->boxID, &record)) {
        info->colourModeUnknown = info->resolutionUnknown = true;
        return;
    }
    if (record.flags & (kXTEPSDCS1 | kXTEPSDCS2))
        SetRowToEntry(info->formatText, kDCSFormatString);
    if (record.previewOffset != 0 && record.previewLength != 0)
        SetRowToEntry(info->formatText, kEPSWithPreviewFormatString);
#if XT_DCS_PLATES
    SetPlateCountRows(record, info);
#endif

    long width = 0, depth = 0, mode = 0, padChannels = 0, blockSize = 0;
    Str255 cyanPlateName;
    OSErr parsed = MyParsePhotoshopEPS(record.postScriptOffset, info->fileRef, &width, &depth,
                                       &mode, &padChannels, &blockSize, cyanPlateName);
#if XT_DCS_PLATES
    if (parsed == kCommentNotFound && (record.flags & (kXTEPSDCS1 | kXTEPSDCS2)))
        parsed = ParsePlateFiles(info->fileRef, cyanPlateName, &width, &depth, &mode, &padChannels,
                                 &blockSize);
#endif
    if (parsed == eofErr && (record.flags & (kXTEPSDCS1 | kXTEPSDCS2))) {
        // The comment's numbers are cut by the end of the bytes read: no
        // resolution, but a DCS file's mode comes from the host's record.
        SetRowToEntry(info->colourModeText,
                      EPSColourModeEntry(record.flags & kXTEPSDCS1 ? 4 : 5, 0, info));
        info->resolutionUnknown = true;
    } else if (parsed != noErr && parsed != kCommentNotFound) {
        // -1: no image data, an EPS that is no Photoshop picture, whose
        // rows stay empty. Any other result (numbers cut by the end of the
        // bytes read, a file that could not be read): what it holds is
        // unknown, not absent.
        info->colourModeUnknown = info->resolutionUnknown = true;
    }
    if (parsed != noErr) {
        ReleaseEPSRecord(&record);
        return;
    }
    if (padChannels == 0 && blockSize == 1)
        SetRowToEntry(info->formatText, kPhotoshopEPSFormatString);
    if (record.flags & kXTEPSDCS1)
        mode = 4;
    else if (record.flags & kXTEPSDCS2)
        mode = 5;
    SetRowToEntry(info->colourModeText, EPSColourModeEntry(mode, depth, info));

    // Pixels across the bounding box, times 72 points an inch. An image or
    // a box without width gives no resolution: the rows are unknown, nothing
    // is divided.
    // The bounding box is in 16.16 points.
    double boxWidth = (std::int64_t(record.bboxRight) - std::int64_t(record.bboxLeft)) / 65536.0;
    if (width <= 0 || boxWidth <= 0)
        info->resolutionUnknown = true;
    else
        SetResolutionRows(info, double(width) * 72.0 / boxWidth, box);
    ReleaseEPSRecord(&record);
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
