// The Open-With pop-up (item 31) and its check box (item 32): the rows the
// Open-With list gives (apps/OpenWith.h), and the user's choice among them.
#include "window/OpenWithPopUp.h"

#include "Q8_Legacy.h"
#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"
#include "apps/Launch.h"
#include "apps/OpenWith.h"
#include "apps/Preferences.h"
#include "inspect/PictureInfo.h"
#include "window/ControlHelpers.h"
#include "window/Controller.h"
#include "window/Preview.h"

namespace {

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

// A cancelled or failed browse: the row chosen before is selected again,
// and the check box goes back to that row's state. The default row's check
// box is disabled (as choosing that row and showing a picture leave it), so
// a cancelled browse never lets it keep an application that is not chosen.
void RestoreRowBeforeBrowse()
{
    XTListSetSelectedRow(kOpenWithPopUp, G_LASTOPENWITHSELECTEDROW);
    if (G_LASTOPENWITHSELECTEDROW == 0 && !G_ALWAYSOPENWITH)
        Disable1Control(kAlwaysOpenWithCheckBox);
}

}  // namespace

void LoadOpenWithListPopUp()
{
    MyEmptyPopUp(kOpenWithPopUp);
    DropMissingPostApps();
    OpenWithRow rows[kMaxOpenWithRows];
    const SInt32 count = MakeOpenWithRows(G_INFO.applicationName, rows);
    for (SInt32 i = 0; i < count; ++i) {
        if (rows[i].separator)
            XTListInsertSeparator(kOpenWithPopUp, kXDListAppend, 0);
        else
            InsertRow(kXDListAppend, rows[i].text);
    }
}

void UpdatePostAppList()
{
    const SInt16 before = G_USERPREFS.postAppCount;
    switch (AddPostApp(G_USERPREFS.openWithApp)) {
    case PostAppAddition::Replaced: break;
    case PostAppAddition::Appended: {
        if (before == 0)
            XTListInsertSeparator(kOpenWithPopUp, kFirstPostAppRow - 1, 0);
        // Just after the last picked application, before the separator.
        Str255 name;
        PostAppRowText(G_USERPREFS.postAppCount - 1, name);
        InsertRow(G_USERPREFS.postAppCount + 1, name);
        break;
    }
    case PostAppAddition::OldestDropped:
        LoadOpenWithListPopUp();
        SetPostAppListPopUpSelection();
        break;
    }
}

void SetPostAppListPopUpSelection()
{
    XTListSetSelectedRow(kOpenWithPopUp, -1);
    const SInt32 row = OpenWithRowOf(G_USERPREFS.openWithApp);
    if (row >= 0)
        XTListSetSelectedRow(kOpenWithPopUp, row);
}

void HandleOpenWithPopUpSelection()
{
    Enable1Control(kAlwaysOpenWithCheckBox);
    SInt32 row = -1;
    SInt32 count = 0;
    XTListGetSelectedRow(kOpenWithPopUp, &row);
    XTListGetRowCount(kOpenWithPopUp, &count);
    const OpenWithChoice choice = OpenWithChoiceOfRow(row, count);
    switch (choice.kind) {
    case OpenWithChoice::kBrowse:
        if (NavPickApplication(&G_USERPREFS.openWithAppInfo, &G_USERPREFS.openWithApp) != noErr) {
            RestoreRowBeforeBrowse();
            return;
        }
        UpdatePostAppList();
        SetPostAppListPopUpSelection();
        break;
    case OpenWithChoice::kDefault:
        G_USERPREFS.openWithApp = G_INFO.applicationSpec;
        Disable1Control(kAlwaysOpenWithCheckBox);
        G_ALWAYSOPENWITH = false;
        XTButtonSetValue(kAlwaysOpenWithCheckBox, 0);
        break;
    case OpenWithChoice::kPostApp:
        G_USERPREFS.openWithApp = G_USERPREFS.postAppList[choice.postApp];
        GetApplicationInfo(&G_USERPREFS.openWithApp, &G_USERPREFS.openWithAppInfo);
        break;
    case OpenWithChoice::kNothing: return;
    }
    NoteUserPrefsChange();
    XTListGetSelectedRow(kOpenWithPopUp, &G_LASTOPENWITHSELECTEDROW);
    DrawFileAndOpenWithIcons();
}
