#include "XTBuildSwitches.h"
#include "inspect/PictureFile.h"

OSErr OpenPictureDataFork(const PictureFileRef& file, FSIORefNum* refNum)
{
#if XT_FILE_OBJECTS
    HFSUniStr255 forkName;
    if (FSGetDataForkName(&forkName) != noErr)
        forkName.length = 0;  // the data fork's name is the empty name
    return FSOpenFork(&file, forkName.length, forkName.unicode, fsRdPerm, refNum);
#else
    return FSpOpenDF(&file, fsRdPerm, refNum);
#endif
}

OSErr MakePictureFileSpec(const PictureFileRef& file, FSSpec* spec)
{
#if XT_FILE_OBJECTS
    return FSGetCatalogInfo(&file, kFSCatInfoNone, nullptr, nullptr, spec, nullptr);
#else
    *spec = file;
    return noErr;
#endif
}
