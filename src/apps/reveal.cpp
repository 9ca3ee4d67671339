// The path pop-up and revealing files.
//
// Not built yet: the path pop-up is left without rows, no folder
// FSSpec can be made (so the window's reveal actions beep), and
// nothing is revealed.
#include "apps/Reveal.h"

#include <Sound.h>

void BuildPicturePathInPopUp(ConstStr255Param, SInt32) {}

OSErr MyMakeFolderFSSpec(FSSpec*, SInt16, ConstStr255Param) { return unimpErr; }

OSErr MyRevealFolder(FSSpec*)
{
    SysBeep(5);
    return noErr;
}
