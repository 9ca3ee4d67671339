// The Icon Services subset of Mac OS X 10.5 that the picture window uses:
// the Finder icon of a file, drawn into the current port.
//
// An application is its desktop entry: its icon is the entry's Icon, an
// image file or a name looked up in the icon theme (platform/IconTheme.h);
// any other item shows its content type's icon. Where the theme has none,
// the generic application or document icon built into this library is
// used, so a file that exists always has an icon. PNG icons are drawn
// through cairo, SVG icons through librsvg.
#pragma once

#include "Files.h"
#include "QuickDraw.h"

typedef struct OpaqueIconRef* IconRef;

typedef SInt16 IconAlignmentType;
enum : IconAlignmentType { kAlignNone = 0 };
typedef SInt16 IconTransformType;
enum : IconTransformType { kTransformNone = 0 };
typedef UInt32 IconServicesUsageFlags;
enum : IconServicesUsageFlags { kIconServicesNormalUsageFlag = 0 };

enum : OSErr {
    invalidIconRefErr = -2580,
};

// The icon of the file or folder `theFile` [release it with
// ReleaseIconRef]; *theLabel is its Finder label, always 0. fnfErr when the
// item does not exist, paramErr for a null argument.
OSErr GetIconRefFromFile(const FSSpec* theFile, IconRef* theIconRef, SInt16* theLabel);

// Draws the icon into the current port, scaled to fit `theRect` with its
// proportions kept and centred. Only no alignment, no transform and normal
// usage (all 0) are drawn; other values answer paramErr and are reported as
// a misuse, as is drawing without a current port.
OSErr PlotIconRef(const Rect* theRect, IconAlignmentType align, IconTransformType transform,
                  IconServicesUsageFlags theIconServicesUsageFlags, IconRef theIconRef);

// Counts the icon once more / once less; the last release frees it.
// invalidIconRefErr for an icon that is not live.
OSErr AcquireIconRef(IconRef theIconRef);
OSErr ReleaseIconRef(IconRef theIconRef);
