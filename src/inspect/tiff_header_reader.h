// TIFF header reader: the few fields of a TIFF file's first image file
// directory that the picture window shows (colour mode, compression,
// resolution), read through the File Manager without reading image data.
#pragma once

#include "inspect/PictureFile.h"

// Reads PhotometricInterpretation (262), the two halves of YResolution (283),
// ResolutionUnit (296) and Compression (259) from the first directory of
// `file`. Every output is set to -1 first; one that is still -1 afterwards was
// not in the directory. The 32-bit halves are stored as the signed 32-bit
// values they are in the file (0xFFFFFFFF reads as -1), as a 32-bit `long`
// holds them. A zero denominator is given as it stands: the reader divides
// nothing, and such a resolution is for the caller to treat as unknown.
//
// Returns noErr, also for a file that is no TIFF (every output then -1), or
// the first File Manager error met; the fork is closed on every return and
// outputs read before an error keep their values. A directory or value offset
// past the end of the file gives eofErr.
OSErr MyParseTIFF(PictureFileRef file, short* photometric, long* resolutionNumerator,
                  long* resolutionDenominator, short* resolutionUnit, short* compression);
