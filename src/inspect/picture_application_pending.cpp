// Stand-ins for the application lookup and the display names, which are
// not built yet. They are weak, so the real definitions replace them as
// soon as they are linked in; until then every lookup fails with Launch
// Services' "no application" error and says so on stderr. Remove this file
// when src/apps/ and MyLibrariesQ8/ define both.
#include <cstdio>

#include "inspect/PictureApplication.h"

enum : OSErr { kApplicationLookupNotBuilt = -10814 };  // kLSApplicationNotFoundErr

__attribute__((weak)) OSErr FindApplicationFromDocument(FSRef, FSSpec*)
{
    std::fprintf(stderr, "FindApplicationFromDocument: the application lookup is not built yet\n");
    return kApplicationLookupNotBuilt;
}

__attribute__((weak)) void GetFileNameFromFileFSSpec(FSSpec, unsigned char* name)
{
    std::fprintf(stderr, "GetFileNameFromFileFSSpec: display names are not built yet\n");
    name[0] = 0;
}
