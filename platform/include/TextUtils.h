// Text utilities: integers to and from Pascal strings, and copies between
// Pascal and C strings, as Mac OS defines them.
#pragma once

#include "MacTypes.h"

// Decimal digits of theNum, with a leading '-' for a negative number.
void NumToString(long theNum, Str255 theString);

// Mac OS's conversion, exactly (Inside Macintosh: Text): an optional leading
// '-' or '+', then every remaining character taken as the digit of its low
// four bits (so ' ' counts as 0 and "2:" is 30), accumulated in 32 bits with
// wrap-around and negated in two's complement for '-': "4294967295" gives
// -1 and "2147483648" gives -2147483648. The empty string gives 0. The result
// is the 32-bit value, sign-extended. A NULL string gives 0.
void StringToNum(ConstStr255Param theString, long* theNum);

// src as a NUL-terminated string (dst needs 256 bytes).
void CopyPascalStringToC(ConstStr255Param src, char* dst);
// src as a Pascal string, cut at 255 characters.
void CopyCStringToPascal(const char* src, Str255 dst);

// Mac OS's ordering of two Pascal strings: letters first without regard to
// case, then, for texts equal that way, byte by byte, so the result is 0 only
// for identical texts. -1, 0 or 1 as a sorts before, with or after b. The
// third argument (a sorting-rules resource) is accepted and not used: the
// rules are those of the Mac Roman script.
SInt16 CompareString(ConstStr255Param a, ConstStr255Param b, Handle itl2Handle);
