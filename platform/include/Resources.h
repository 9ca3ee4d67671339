// The Resource Manager's chain of open resource files.
//
// On this system a resource file is a folder of resources that the host (or
// a test) opens with macsys::OpenResourceFolder (platform/ResourceFiles.h);
// reference 0 is the system's own file and is always open. Reading
// resources out of a folder is added with the resources themselves.
#pragma once

#include "MacTypes.h"

enum : OSErr {
    resFNotFound = -193,  // no open resource file with that reference
};

// The current resource file: the one searched first.
SInt16 CurResFile();
// Makes `refNum` current. An unknown reference leaves the current file as it
// is and sets ResError to resFNotFound.
void UseResFile(SInt16 refNum);
// Result of the last Resource Manager call.
OSErr ResError();
