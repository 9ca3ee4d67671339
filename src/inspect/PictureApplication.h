// The application that opens a picture file, and its display name. Defined
// by the application lookup (src/apps/) and the plug-in library's display
// names (MyLibrariesQ8/); declared here for the picture info.
#pragma once

#include <Files.h>

// 0 and the FSSpec of the application that opens `document`, or the Launch
// Services error (the FSSpec then as it was).
OSErr FindApplicationFromDocument(FSRef document, FSSpec* application);

// `name` becomes the display name of the file `spec` names, or the empty
// string.
void GetFileNameFromFileFSSpec(FSSpec spec, unsigned char* name);
