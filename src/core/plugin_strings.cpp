// The plug-in's string list, read through the common library from the
// bundle's resource set that set-up attached.
#include "PluginStrings.h"

#include "PluginGlobals.h"

void GETSTRING(unsigned char* buffer, long index, long)
{
    GetListString(buffer, kZorvaneStringList, G_ResSpecRef, index);
}

void LaunchWebPageURL(SInt16 selector)
{
    LaunchWebPageURLOfList(selector, kZorvaneStringList, G_ResSpecRef);
}
