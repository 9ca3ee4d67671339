// The Open-With pop-up (item 31): row 0 is the picture's default
// application, then, after a separator, the applications picked before
// (oldest first), then a separator and the row that browses for another.
// The picked applications are kept in G_USERPREFS.postAppList, at most 30,
// no two with the same name.
#include "XTBuildSwitches.h"
#include "apps/OpenWith.h"

#include <Files.h>
#include <Resources.h>

#include <cstring>

#include "Q8_Legacy.h"
#include "PluginStrings.h"
#include "Q8_Library_CommonFunctions.h"
#include "apps/Launch.h"
#include "apps/Preferences.h"
#include "inspect/PictureInfo.h"
#include "window/ControlHelpers.h"
#include "window/Controller.h"
#include "window/Preview.h"

namespace {

// Entry of the string list that labels the browse row.
constexpr long kBrowseRowString = 45;
// Rows before the first picked application: the default and a separator.
constexpr SInt32 kFirstPostAppRow = 2;

// Every row text of the pop-up is set here (generation-7 hosts take them
// as length-prefixed strings).
void SetRowText(SInt32 row, ConstStr255Param text)
{
#if XT_HOST_STRINGS
    xd_lst_setrowtext(kOpenWithPopUp, row, text);
#else
    XTListSetRowText(kOpenWithPopUp, row, text);  // the host takes the text as it is
#endif
}

// Inserts a row with `text` at `position` (kXDListAppend: after the last).
void InsertRow(SInt32 position, ConstStr255Param text)
{
    SInt32 row = -1;
    if (XTListInsertRow(kOpenWithPopUp, position, &row) == 0)
        SetRowText(row, text);
}

void InsertDisplayName(SInt32 position, const FSSpec& application)
{
    Str255 name;
    GetFileNameFromFileFSSpec(application, name);
    InsertRow(position, name);
}

// Whether the File Manager still finds the picked application.
bool PostAppExists(const FSSpec& entry)
{
    // The name is copied so that the call can never write into the list.
    Str255 name;
    std::memcpy(name, entry.name, size_t(entry.name[0]) + 1);
    CInfoPBRec pb;
    std::memset(&pb, 0, sizeof pb);
    pb.hFileInfo.ioVRefNum = entry.vRefNum;
    pb.hFileInfo.ioDirID = entry.parID;
    pb.hFileInfo.ioNamePtr = name;
    pb.hFileInfo.ioFDirIndex = 0;
    return PBGetCatInfoSync(&pb) == noErr;
}

// Drops the picked applications whose files are gone, keeping the order of
// the others. The slot freed at the end keeps its stale copy.
void DropMissingPostApps()
{
    SInt16 count = G_USERPREFS.postAppCount;
    SInt16 i = 0;
    while (i < count) {
        if (PostAppExists(G_USERPREFS.postAppList[i])) {
            ++i;
            continue;
        }
        std::memmove(&G_USERPREFS.postAppList[i], &G_USERPREFS.postAppList[i + 1],
                     sizeof(FSSpec) * size_t(count - 1 - i));
        --count;
    }
    G_USERPREFS.postAppCount = count;
}

bool SameName(const FSSpec& a, const FSSpec& b) { return StringsAreEqual(a.name, b.name); }

// The index of the picked application named like openWithApp, -1 when none.
SInt16 PostAppNamedLikeOpenWithApp()
{
    for (SInt16 i = 0; i < G_USERPREFS.postAppCount; ++i)
        if (SameName(G_USERPREFS.postAppList[i], G_USERPREFS.openWithApp))
            return i;
    return -1;
}

}  // namespace

void LoadOpenWithListPopUp()
{
    MyEmptyPopUp(kOpenWithPopUp);
    Str255 text;
    XTCopyPString(G_INFO.applicationName, text);
    static const unsigned char kDefaultSuffix[] = "\x0A (Default)";
    XTAppendPString(kDefaultSuffix, text);
    InsertRow(kXDListAppend, text);

    DropMissingPostApps();
    if (G_USERPREFS.postAppCount > 0) {
        XTListInsertSeparator(kOpenWithPopUp, kXDListAppend, 0);
        for (SInt16 i = 0; i < G_USERPREFS.postAppCount; ++i)
            InsertDisplayName(kXDListAppend, G_USERPREFS.postAppList[i]);
    }
    XTListInsertSeparator(kOpenWithPopUp, kXDListAppend, 0);
    GETSTRING(text, kBrowseRowString, 255);
    InsertRow(kXDListAppend, text);
}

void UpdatePostAppList()
{
    const SInt16 same = PostAppNamedLikeOpenWithApp();
    if (same >= 0) {
        // The same application found elsewhere: its new place replaces the
        // old one, and its row stays where it is.
        G_USERPREFS.postAppList[same] = G_USERPREFS.openWithApp;
        return;
    }
    SInt16& count = G_USERPREFS.postAppCount;
    if (count < kPostAppListMax) {
        G_USERPREFS.postAppList[count] = G_USERPREFS.openWithApp;
        if (count == 0)
            XTListInsertSeparator(kOpenWithPopUp, kFirstPostAppRow - 1, 0);
        ++count;
        // Just after the last picked application, before the separator.
        InsertDisplayName(count + 1, G_USERPREFS.openWithApp);
        return;
    }
    // Full: the oldest goes, and the rows are built again.
    std::memmove(&G_USERPREFS.postAppList[0], &G_USERPREFS.postAppList[1],
                 sizeof(FSSpec) * (kPostAppListMax - 1));
    G_USERPREFS.postAppList[kPostAppListMax - 1] = G_USERPREFS.openWithApp;
    LoadOpenWithListPopUp();
    SetPostAppListPopUpSelection();
}

void SetPostAppListPopUpSelection()
{
    XTListSetSelectedRow(kOpenWithPopUp, -1);
    const SInt16 index = PostAppNamedLikeOpenWithApp();
    if (index >= 0)
        XTListSetSelectedRow(kOpenWithPopUp, index + kFirstPostAppRow);
}

void HandleOpenWithPopUpSelection()
{
    Enable1Control(kAlwaysOpenWithCheckBox);
    SInt32 row = -1;
    SInt32 count = 0;
    XTListGetSelectedRow(kOpenWithPopUp, &row);
    XTListGetRowCount(kOpenWithPopUp, &count);
    if (row == count - 1) {
        if (NavPickApplication(&G_USERPREFS.openWithAppInfo, &G_USERPREFS.openWithApp) != noErr) {
            XTListSetSelectedRow(kOpenWithPopUp, G_LASTOPENWITHSELECTEDROW);
            return;
        }
        UpdatePostAppList();
        SetPostAppListPopUpSelection();
    } else if (row == 0) {
        G_USERPREFS.openWithApp = G_INFO.applicationSpec;
        Disable1Control(kAlwaysOpenWithCheckBox);
        G_ALWAYSOPENWITH = false;
        XTButtonSetValue(kAlwaysOpenWithCheckBox, 0);
    } else {
        // Separators cannot be chosen, so the row is a picked application's.
        const SInt32 index = row - kFirstPostAppRow;
        if (index < 0 || index >= G_USERPREFS.postAppCount)
            return;
        G_USERPREFS.openWithApp = G_USERPREFS.postAppList[index];
        GetApplicationInfo(&G_USERPREFS.openWithApp, &G_USERPREFS.openWithAppInfo);
    }
    XTListGetSelectedRow(kOpenWithPopUp, &G_LASTOPENWITHSELECTEDROW);
    DrawFileAndOpenWithIcons();
}
