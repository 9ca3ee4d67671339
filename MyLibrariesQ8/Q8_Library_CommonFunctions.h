// The common plug-in library: localized strings, host-text conversion,
// display names and name comparison.
#pragma once

#include <Files.h>

#include "XTGroups.h"

// Puts entry `index` of string list `list` into `buffer` (room for 256
// bytes) as a length-prefixed string; the empty string when the entry is
// missing. From generation 8 on the host looks the entry up in the resource
// set `resources`; generation 7 reads the list, a 'STR#' resource of the
// current resource file, with GetIndString (`resources` is not used).
void GetListString(unsigned char* buffer, SInt32 list, XTResSpecRef resources, long index);

// Converts a host string into a length-prefixed string of at most 255 bytes:
// from generation 9 on as CFStringToPString gives it; before, the host's
// Unicode helper writes it in the local encoding, cut at a character
// boundary.
void GetLocalStringFromQXStringRef(QXStringRef text, char* buffer, unsigned long, long);

// Converts a host string holding an HFS path ("Volume:folder:name") into a
// length-prefixed string of at most `maxBytes` (up to 255) bytes, each name
// on its own as the file manager reads a path's names: Mac Roman when the
// name can be spelt in it, else its UTF-8. True when the whole path fits;
// a longer one keeps the whole names from the volume down that fit, each
// followed by its colon (never the last name, the item itself), and gives
// false.
Boolean GetLocalPathFromQXStringRef(QXStringRef path, unsigned char* pascal, long maxBytes);

// Puts `text` into `pascal` as a length-prefixed string of at most
// `maxBytes` (up to 255) bytes: Mac Roman when every character of it is in
// Mac Roman, else its UTF-8, which the host tells from Mac Roman by its
// bytes (XTCreateStringFromStr255). A text too long is cut at a character
// boundary, never emptied or cut inside a character.
void CFStringToPString(CFStringRef text, unsigned char* pascal, long maxBytes);

// The length `text` keeps when cut to at most `maxBytes` bytes: for a text
// held as UTF-8, the end of its last whole character.
UInt8 PStringCutLength(ConstStr255Param text, long maxBytes);

// The name the file manager shows for the item (an application's localized
// name), as CFStringToPString gives it; the empty string for an item that
// does not exist.
void GetFileNameFromFileFSSpec(FSSpec file, unsigned char* name);

// True when the comparison of the two texts gives 0: the host's from
// generation 9 on, the system's CompareString before.
Boolean StringsAreEqual(ConstStr255Param a, ConstStr255Param b);

void Enable1Control(long item);
void Disable1Control(long item);
void Hide1Control(long item);
// True when the check box's value is exactly 1.
Boolean MyIsBtnChecked(long item);
// True while the host shows a modal dialog.
Boolean IsADialogOpen();
// True unless the host reports the XTension's status as 0 or -1.
Boolean IsXTensionRunning(UInt32 xtensionCode);
// Web pages of LaunchWebPageURLOfList, and the entries of the string list
// holding their addresses.
enum : SInt16 { kMakerHomePage = 0 };
enum : long { kMakerHomePageEntry = 46 };
// Opens the web page, whose address is an entry of string list `list` in
// `resources`, in the user's default browser; nothing for an unknown
// selector or an address the list does not have.
void LaunchWebPageURLOfList(SInt16 selector, SInt32 list, XTResSpecRef resources);
