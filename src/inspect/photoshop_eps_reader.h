// Photoshop EPS and DCS reader: the numbers of the image-data comment that
// Photoshop writes into the header of an EPS file, and the cyan plate file
// that a DCS file names, from the first bytes of the file's PostScript text.
#pragma once

#include "inspect/PictureFile.h"

// Most bytes of PostScript text that are read and searched.
inline constexpr long kMaxEPSHeaderBytes = 2000;

// Reads up to kMaxEPSHeaderBytes of the PostScript text that starts at
// `postScriptOffset` in `file` and looks there for the image-data comment
// (its keyword is entry 1 of the string list). When found: noErr, with
// `width`, `depth`, `mode`, `padChannels` and `blockSize` set to the first,
// third, fourth, fifth and sixth number after the keyword (the second, the
// row count, is read and dropped). When not found: -1 and the numeric outputs
// untouched. When found but its six numbers do not all end inside the bytes
// read while the text goes on past them (a number there may be cut, "150"
// of "1500"): eofErr and the numeric outputs untouched. `cyanPlateName` (255 bytes) is emptied
// first and gets the rest of a "%%CyanPlate:" line, up to a carriage return, at most 254
// characters.
//
// Failures, fork closed and buffer released on each: the FSOpenFork error;
// the GetEOF or SetFPos error; memFullErr for an offset past the end of file
// or when the buffer cannot be had; the FSRead or FSClose error. A negative
// offset gives posErr.
OSErr MyParsePhotoshopEPS(long postScriptOffset, PictureFileRef file, long* width, long* depth,
                          long* mode, long* padChannels, long* blockSize,
                          unsigned char* cyanPlateName);

// MyParsePhotoshopEPS with the keyword given instead of taken from the
// string list; the same results. An empty keyword is never found.
OSErr MyParsePhotoshopEPSForKeyword(const unsigned char* keyword, long postScriptOffset,
                                    PictureFileRef file, long* width, long* depth, long* mode,
                                    long* padChannels, long* blockSize,
                                    unsigned char* cyanPlateName);

// Sets `word` (a length-prefixed string of up to 255 characters) to the
// characters from the address `position` up to, not including, the first
// carriage return, line feed or blank, or up to the address `end`. Addresses
// are those of the text in the handle `buffer`; nothing before its start or
// from `end` on is read. Returns noErr.
OSErr MyRead1PSWord(char** buffer, long position, long end, unsigned char* word);
