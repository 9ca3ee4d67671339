// Formatting around the picinfo record: the placeholder texts, rows that are
// cut to fit, the unknown rows, the dimensions in the chosen unit, and
// conversions of codes and fixed values. Texts only: the window writes them
// into its items.
#pragma once

#include <cstddef>
#include <cstring>

#include "PluginStrings.h"
#include "Q8_Library_CommonFunctions.h"
#include "inspect/PictureInfo.h"

// " – " (the en dash is Mac Roman 0xD0): a row that nothing filled.
inline constexpr unsigned char kEmptyRowText[] = {3, ' ', 0xD0, ' '};
// " ? ": a row whose value could not be found.
inline constexpr unsigned char kUnknownRowText[] = {3, ' ', '?', ' '};

// Copies a length-prefixed text into a row of N bytes, cut to N - 1 bytes
// at a character boundary.
template <std::size_t N>
void SetRow(unsigned char (&row)[N], ConstStr255Param text)
{
    std::size_t length = PStringCutLength(text, long(N - 1));
    std::memmove(row + 1, text + 1, length);
    row[0] = static_cast<unsigned char>(length);
}

// Appends a text to a row of N bytes, cut where the row is full.
template <std::size_t N>
void AppendToRow(unsigned char (&row)[N], ConstStr255Param text)
{
    Str255 joined;
    XTCopyPString(row, joined);
    XTAppendPString(text, joined);
    SetRow(row, joined);
}

// A row set to, or appended, string `entry` of the plug-in's string list.
void SetRowToEntry(PictureInfoRow& row, long entry);
void AppendEntryToRow(PictureInfoRow& row, long entry);

// Puts " ? " into the rows that the record's flags cover.
void CleanUpRowFields(picinfo* info);

// The dimensions of G_INFO.pictureBounds in the unit of row `unitsRow` of
// the dimension-units pop-up (the preferences' dimensionUnits): width +
// " x " + height, the unit written once after the height for the units
// whose text ends in a 3-character suffix.
void MakeDimensionsText(SInt32 unitsRow, Str255 text);

// `text` becomes the four characters of `code`, most significant first.
void MyOSTypeToString(OSType code, unsigned char* text);
double FixedToFloat64(Fixed value);
