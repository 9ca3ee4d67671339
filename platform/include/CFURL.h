// Core Foundation URLs, the subset the plug-in uses: URLs from strings and
// from FSRefs, their text, and the file-system path of a file: URL.
//
// A URL is kept as the text it was made from (a relative one together with
// its base URL). CFURLCreateWithString accepts only the characters RFC 3986
// allows a URL to hold, with '%' starting a two-digit escape, and answers
// NULL for anything else, as Mac OS does for strings that are no URL.
#pragma once

#include "CFBase.h"
#include "CFString.h"

struct FSRef;

typedef const struct __CFURL* CFURLRef;

typedef CFIndex CFURLPathStyle;
enum : CFIndex {
    kCFURLPOSIXPathStyle = 0,
    kCFURLHFSPathStyle = 1,      // not provided: CFURLCopyFileSystemPath answers NULL
    kCFURLWindowsPathStyle = 2,  // not provided
};

CFTypeID CFURLGetTypeID();

// A new URL of `URLString`, relative to `baseURL` when one is given (it is
// retained); NULL when the string is not a URL.
CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef URLString, CFURLRef baseURL);

// The file: URL of the object an FSRef names, with a trailing '/' for a
// folder; NULL when the FSRef is stale.
CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef* fsRef);

// The file: URL of an absolute POSIX path (`isDirectory` adds the trailing
// '/'); NULL for a relative path or another style.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory);

// The text the URL was made from (not retained: valid while the URL is).
CFStringRef CFURLGetString(CFURLRef anURL);

// The base URL of a relative URL, else NULL (not retained).
CFURLRef CFURLGetBaseURL(CFURLRef anURL);

// A new absolute URL: the URL resolved against its base (or the URL itself,
// retained, when it has none). NULL when a relative URL cannot be resolved.
CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL);

// The path of the URL, percent escapes decoded, without a trailing '/'
// (except for "/" itself): for a file: URL the POSIX path of the file. NULL
// when the URL has no path that decodes to UTF-8, or for a style other than
// kCFURLPOSIXPathStyle.
CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);

// The FSRef of the existing object a file: URL names; false otherwise.
Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef);
