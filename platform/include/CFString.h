// Core Foundation strings, as Mac OS X 10.5 defines them: immutable or
// mutable sequences of UTF-16 code units, reference counted (CFBase.h).
//
// Encodings: Mac Roman, ASCII, ISO Latin 1, UTF-8 and UTF-16 (host order,
// big or little endian). Converting to a byte encoding composes combining
// sequences first (e + U+0301 becomes é), as Mac OS does for the Latin
// encodings, and fails when a character has no byte in the encoding:
// nothing is replaced by a look-alike or a question mark.
//
// Comparison (CFStringCompare) is by Unicode code point, optionally with
// simple case folding (kCFCompareCaseInsensitive) or canonical equivalence
// (kCFCompareNonliteral). Localized and numeric ordering are not provided:
// those flags are reported as misuse and ignored.
#pragma once

#include "CFBase.h"

typedef const struct __CFString* CFStringRef;
typedef struct __CFString* CFMutableStringRef;

typedef UInt32 CFStringEncoding;
enum : CFStringEncoding {
    kCFStringEncodingMacRoman = 0,
    kCFStringEncodingWindowsLatin1 = 0x0500,  // not provided: creating and getting fail
    kCFStringEncodingISOLatin1 = 0x0201,
    kCFStringEncodingNextStepLatin = 0x0B01,  // not provided
    kCFStringEncodingASCII = 0x0600,
    kCFStringEncodingUnicode = 0x0100,
    kCFStringEncodingUTF8 = 0x08000100,
    kCFStringEncodingNonLossyASCII = 0x0BFF,  // not provided
    kCFStringEncodingUTF16 = 0x0100,
    kCFStringEncodingUTF16BE = 0x10000100,
    kCFStringEncodingUTF16LE = 0x14000100,
    kCFStringEncodingInvalidId = 0xFFFFFFFFu,
};

typedef CFOptionFlags CFStringCompareFlags;
enum : CFStringCompareFlags {
    kCFCompareCaseInsensitive = 1,
    kCFCompareBackwards = 4,  // no effect on whole-string comparison
    kCFCompareAnchored = 8,   // no effect on whole-string comparison
    kCFCompareNonliteral = 16,
    kCFCompareLocalized = 32,    // not provided
    kCFCompareNumerically = 64,  // not provided
};

CFTypeID CFStringGetTypeID();

// Creation. Each returns a new reference, or NULL when the bytes are not
// valid in the encoding (or the encoding is not provided). For UTF-16 a
// leading byte-order mark selects the byte order and is dropped; without
// one the bytes are in host order (or as the BE/LE encoding says).
CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                      CFStringEncoding encoding);
CFStringRef CFStringCreateWithPascalString(CFAllocatorRef alloc, ConstStr255Param pStr,
                                           CFStringEncoding encoding);
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars,
                                         CFIndex numChars);
CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef theString);

// A constant string for a UTF-8 literal: never freed, retain and release
// leave it alone, equal literals give the same object.
CFStringRef __CFStringMakeConstantString(const char* cStr);
#define CFSTR(cStr) __CFStringMakeConstantString("" cStr "")

// Contents.
CFIndex CFStringGetLength(CFStringRef theString);
UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx);
void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer);
// Mac OS may answer NULL here for any string; this implementation always
// does, so callers take their CFStringGetCString path.
const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding);
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);

// Conversion into a caller's buffer. Both fail (return false) when a
// character is not representable in the encoding or the result does not fit
// the buffer, and then leave an empty string in it (when bufferSize > 0).
// CFStringGetCString needs room for the terminating NUL; for
// CFStringGetPascalString bufferSize counts the length byte, so a 256-byte
// buffer holds at most 255 bytes of text, and no more than 255 ever.
Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
Boolean CFStringGetPascalString(CFStringRef theString, StringPtr buffer, CFIndex bufferSize,
                                CFStringEncoding encoding);

CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFStringCompareFlags compareOptions);

// Mutable strings. maxLength 0 means unlimited; appending past a non-zero
// maxLength is misuse and appends nothing.
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength,
                                             CFStringRef theString);
void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString);
void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars);
void CFStringAppendCString(CFMutableStringRef theString, const char* cStr,
                           CFStringEncoding encoding);
