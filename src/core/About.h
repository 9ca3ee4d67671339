// The About window and the EditOriginal conflict alert.
#pragma once

#include <MacTypes.h>

// Warns, after a beep, that the host maker's EditOriginal XTension may
// conflict with the plug-in, and opens the XTensions Manager when the user
// asks for it. StandardAlert's result; callers ignore it.
OSErr HandleEditOriginalAlert();
