// The Metadata subset of the system-services layer, as Mac OS X 10.5
// declares it in MDItem.h: an item for a file by its POSIX path, and its
// attributes.
//
// Attributes are read from the file when they are asked for, not from an
// index. Provided: kMDItemProfileName, the description of the ICC profile
// embedded in a TIFF, JPEG, PNG, Photoshop or EPS file (see
// platform/IccProfile.h). Any other attribute name gives NULL, as Mac OS
// does for an attribute the item does not have.
#pragma once

#include "CoreFoundation.h"

typedef struct __MDItem* MDItemRef;

CFTypeID MDItemGetTypeID();

// A new item (release with CFRelease) for the file or folder at the POSIX
// path `path`; NULL when nothing is there or `path` is NULL.
MDItemRef MDItemCreate(CFAllocatorRef allocator, CFStringRef path);

// A new reference to the value of attribute `name` (release with
// CFRelease), or NULL when the item has no such attribute. For
// kMDItemProfileName the value is a CFString; a file without a profile, or
// whose profile is damaged or has no description, has no attribute.
CFTypeRef MDItemCopyAttribute(MDItemRef item, CFStringRef name);

extern const CFStringRef kMDItemProfileName;
