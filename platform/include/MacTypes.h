// Basic Mac OS types, as the Carbon headers define them for the Intel builds.
// Everything of the system-services layer and of the plug-in is written in
// terms of these; sizes are checked below because stored records (FSSpec,
// FInfo, the preferences image) depend on them.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;

typedef unsigned char Boolean;  // one byte, as on Mac OS
typedef SInt16 OSErr;
typedef SInt32 OSStatus;
typedef UInt32 FourCharCode;
typedef FourCharCode OSType;
typedef FourCharCode ResType;
typedef SInt32 Fixed;
typedef Fixed* FixedPtr;
typedef SInt32 Fract;
typedef long Size;
typedef char* Ptr;
typedef Ptr* Handle;
typedef UInt16 UniChar;
typedef unsigned long UniCharCount;
typedef UInt32 TextEncoding;
typedef SInt16 ResID;
typedef SInt16 FSIORefNum;
typedef double Float64;
typedef float Float32;

typedef unsigned char Str255[256];
typedef unsigned char Str63[64];
typedef unsigned char Str32[33];
typedef unsigned char Str31[32];
typedef unsigned char Str27[28];
typedef unsigned char Str15[16];
typedef unsigned char* StringPtr;
typedef const unsigned char* ConstStringPtr;
typedef const unsigned char* ConstStr255Param;
typedef const unsigned char* ConstStr63Param;

struct Point {
    SInt16 v;
    SInt16 h;
};

struct Rect {
    SInt16 top;
    SInt16 left;
    SInt16 bottom;
    SInt16 right;
};

struct RGBColor {
    UInt16 red;
    UInt16 green;
    UInt16 blue;
};

enum : OSErr {
    noErr = 0,
    unimpErr = -4,  // the routine is not implemented
    paramErr = -50,
    memFullErr = -108,
    nilHandleErr = -109,
    memWZErr = -111,
    userCanceledErr = -128,
    resNotFound = -192,
};

// A Mac OS four-character code as the system's own headers write it: the
// first character in the most significant byte ('TIFF' == 0x54494646).
constexpr OSType FOUR_CHAR_CODE(const char (&code)[5])
{
    return (OSType(UInt8(code[0])) << 24) | (OSType(UInt8(code[1])) << 16) |
           (OSType(UInt8(code[2])) << 8) | OSType(UInt8(code[3]));
}

static_assert(sizeof(Boolean) == 1);
static_assert(sizeof(Point) == 4 && sizeof(Rect) == 8);
static_assert(sizeof(Fixed) == 4 && sizeof(OSErr) == 2);
