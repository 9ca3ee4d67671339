#include "inspect/FieldFormatting.h"

#include <algorithm>
#include <cstdint>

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

void CleanUpRowFields(picinfo* info)
{
    if (info->fileInfoMissing) {
        for (PictureInfoRow* row :
             {&info->fileSizeText, &info->colourModeText, &info->resolutionText,
              &info->effectiveResolutionText, &info->applicationName, &info->plateCountText,
              &info->secondPlateCountText})
            SetRow(*row, kUnknownRowText);
    }
    if (info->fileUnreachable) {
        for (PictureInfoRow* row :
             {&info->colourModeText, &info->resolutionText, &info->effectiveResolutionText,
              &info->applicationName, &info->plateCountText, &info->secondPlateCountText})
            SetRow(*row, kUnknownRowText);
    }
    if (info->colourModeUnknown)
        SetRow(info->colourModeText, kUnknownRowText);
    if (info->resolutionUnknown) {
        SetRow(info->resolutionText, kUnknownRowText);
        SetRow(info->effectiveResolutionText, kUnknownRowText);
    }
}

namespace {

struct DimensionKinds {
    SInt16 width;
    SInt16 height;
    bool dropWidthSuffix;  // the unit's text is a 3-character suffix, written once
};

// The host's value kinds for the rows of the dimension-units pop-up: 0
// document units, 1 separator, 2 inches, 3 millimetres, 4 centimetres,
// 5 points, 6 picas.
DimensionKinds KindsOfRow(SInt32 row)
{
    switch (row) {
    case 2: return {kXTValueInches, kXTValueInches, false};
    case 3: return {kXTValueMillimetres, kXTValueMillimetres, true};
    case 4: return {kXTValueCentimetres, kXTValueCentimetres, true};
    case 5: return {kXTValuePoints, kXTValuePoints, true};
    case 6: return {kXTValuePicas, kXTValuePicas, false};
    // Row 0, and a value no row gives (the separator, or a preferences
    // file from elsewhere): the document's units rather than nothing, so
    // the window never keeps the dimensions of the picture shown before.
    default: return {kXTValueDocumentHorizontal, kXTValueDocumentVertical, false};
    }
}

// b - a, pinned to what a Fixed holds.
Fixed Extent(Fixed a, Fixed b)
{
    std::int64_t extent = std::int64_t(b) - std::int64_t(a);
    return static_cast<Fixed>(std::clamp<std::int64_t>(extent, INT32_MIN, INT32_MAX));
}

const unsigned char kTimes[] = {3, ' ', 'x', ' '};

}  // namespace

void MakeDimensionsText(SInt32 unitsRow, Str255 text)
{
    DimensionKinds kinds = KindsOfRow(unitsRow);
    const xtfixedrect& bounds = G_INFO.pictureBounds;
    Str255 width, height;
    width[0] = height[0] = 0;
    val2strbufEX(kinds.width, Extent(bounds.left, bounds.right), width);
    if (kinds.dropWidthSuffix && width[0] > 2)
        width[0] = static_cast<unsigned char>(width[0] - 3);
    val2strbufEX(kinds.height, Extent(bounds.top, bounds.bottom), height);
    XTCopyPString(width, text);
    XTAppendPString(kTimes, text);
    XTAppendPString(height, text);
}

void MyOSTypeToString(OSType code, unsigned char* text)
{
    text[0] = 4;
    text[1] = static_cast<unsigned char>(code >> 24);
    text[2] = static_cast<unsigned char>(code >> 16);
    text[3] = static_cast<unsigned char>(code >> 8);
    text[4] = static_cast<unsigned char>(code);
}

double FixedToFloat64(Fixed value) { return value * 1.52587890625e-5; }
