// The common plug-in library: localized strings, host-text conversion,
// display names and name comparison.
#pragma once

#include <Files.h>

#include "XTGroups.h"

// The plug-in's localized string list.
enum { kZorvaneStringList = 23333 };

// Puts entry `index` of string list 23333 into `buffer` (room for 256
// bytes) as a length-prefixed string; the empty string when the entry is
// missing. `maxLength` is accepted for the callers' sake and not used.
void GETSTRING(unsigned char* buffer, long index, long maxLength);

// Converts a host string into a length-prefixed string of at most 255 bytes:
// Mac Roman when the text can be written in it, else UTF-8. A text longer
// than that is empty from generation 9 on; before, the host's Unicode helper
// cuts it at a character boundary.
void GetLocalStringFromQXStringRef(QXStringRef text, char* buffer, unsigned long, long);

// The name the file manager shows for the item (an application's localized
// name), Mac Roman; the empty string for an item that does not exist or a
// name outside Mac Roman.
void GetFileNameFromFileFSSpec(FSSpec file, unsigned char* name);

// True when the comparison of the two texts gives 0: the host's from
// generation 9 on, the system's CompareString before.
Boolean StringsAreEqual(ConstStr255Param a, ConstStr255Param b);

// Item states of the host's dialog items.
enum { kItemHidden = 1, kItemDisabled = 2, kItemEnabled = 4 };

void Enable1Control(long item);
void Disable1Control(long item);
void Hide1Control(long item);
// True when the check box's value is exactly 1.
Boolean MyIsBtnChecked(long item);
// True while the host shows a modal dialog.
Boolean IsADialogOpen();
// True unless the host reports the XTension's status as 0 or -1.
Boolean IsXTensionRunning(UInt32 xtensionCode);
// Web pages of LaunchWebPageURL, and the string-list entries holding
// their addresses.
enum : SInt16 { kMakerHomePage = 0 };
enum : long { kMakerHomePageEntry = 46 };
// Opens the web page in the user's default browser; nothing for an
// unknown selector or an address the string list does not have.
void LaunchWebPageURL(SInt16 selector);
