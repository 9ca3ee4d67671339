// Revealing the picture file, or a folder above it, in the Finder.
#pragma once

#include <Files.h>

// The FSSpec of what the first `levels` names of the HFS path `path` name:
// the path up to and with its `levels`-th colon (the volume for 1, a folder
// further down), or the whole path when it has fewer colons (the file).
OSErr MakePathLevelSpec(ConstStr255Param path, SInt32 levels, FSSpec* spec);
// Asks the file manager to show the item; a failure beeps. Always 0.
OSErr MyRevealFolder(FSSpec* item);
