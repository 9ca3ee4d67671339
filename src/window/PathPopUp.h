// The path pop-up of the picture window (item 4): the file and each folder
// above it, up to the volume; a row chosen names what is revealed.
#pragma once

#include <Files.h>

// Fills pop-up `control` with the file name and each folder above it, up
// to the volume (the last row), from the HFS path `path`.
void BuildPicturePathInPopUp(ConstStr255Param path, SInt32 control);
// The FSSpec of path level `row` of the path pop-up (0: the file itself).
OSErr MyMakeFolderFSSpec(FSSpec* spec, SInt16 row, ConstStr255Param path);
