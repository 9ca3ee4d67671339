// The plug-in's localized string list and what is read from it: each layer
// includes this header for its texts. The common library reads any list of
// any resource set; these name the plug-in's own.
#pragma once

#include "Q8_Library_CommonFunctions.h"

// The plug-in's localized string list.
enum { kZorvaneStringList = 23333 };

// Puts entry `index` of string list 23333 into `buffer` (room for 256
// bytes) as a length-prefixed string; the empty string when the entry is
// missing. `maxLength` is accepted for the callers' sake and not used. From
// generation 8 on the host looks the entry up in the bundle's strings
// (G_ResSpecRef); generation 7 reads the list, a 'STR#' resource of the
// plug-in's own resource file, with GetIndString.
void GETSTRING(unsigned char* buffer, long index, long maxLength);

// Opens the maker's web page of `selector` (kMakerHomePage), an address of
// the plug-in's string list, in the user's default browser.
void LaunchWebPageURL(SInt16 selector);
