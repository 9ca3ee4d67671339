// The picture file as the readers are given it, and the opening of its
// data fork.
#pragma once

#include "XTBuildSwitches.h"

#include <Files.h>

// Hosts from generation 8 on name a picture's file by FSRef; generation 7's
// hosts by FSSpec.
#if XT_FILE_OBJECTS
typedef FSRef PictureFileRef;
#else
typedef FSSpec PictureFileRef;
#endif

// Opens the file's data fork for reading: FSOpenFork, or FSpOpenDF for an
// FSSpec. The File Manager's error, *refNum untouched, on a failure.
OSErr OpenPictureDataFork(const PictureFileRef& file, FSIORefNum* refNum);
// The FSSpec of the file: its catalog's, or the FSSpec itself.
OSErr MakePictureFileSpec(const PictureFileRef& file, FSSpec* spec);
