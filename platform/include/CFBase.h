// Core Foundation base types and the calls every Core Foundation object
// answers (CFRetain, CFRelease, CFEqual, ...), as Mac OS X 10.5 defines them.
//
// Objects are reference counted: a Create or Copy call hands the caller one
// reference, which CFRelease gives back; the object is freed at the last
// release. Types are added through platform/CFRuntime.h.
//
// Where Mac OS would crash (a NULL or non-CF argument, a range past the end),
// these calls do nothing harmful, report the misuse on stderr and count it
// (macsys::CFMisuseCount), and return a neutral value.
#pragma once

#include "MacTypes.h"

typedef const void* CFTypeRef;
typedef unsigned long CFTypeID;
typedef unsigned long CFOptionFlags;
typedef unsigned long CFHashCode;
typedef signed long CFIndex;

typedef const struct __CFAllocator* CFAllocatorRef;
// Only the default allocator exists; every Create call accepts it (NULL).
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

struct CFRange {
    CFIndex location;
    CFIndex length;
};
inline CFRange CFRangeMake(CFIndex location, CFIndex length) { return CFRange{location, length}; }

enum : CFIndex { kCFNotFound = -1 };

typedef CFIndex CFComparisonResult;
enum : CFIndex {
    kCFCompareLessThan = -1,
    kCFCompareEqualTo = 0,
    kCFCompareGreaterThan = 1,
};

CFTypeRef CFRetain(CFTypeRef cf);
void CFRelease(CFTypeRef cf);
CFIndex CFGetRetainCount(CFTypeRef cf);
CFTypeID CFGetTypeID(CFTypeRef cf);
// True for the same object, or two objects of one type with equal contents.
Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2);
CFHashCode CFHash(CFTypeRef cf);
