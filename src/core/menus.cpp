// Menu set-up, menu update, context menu and command dispatch.
#include "core/Menus.h"

#include <MacMemory.h>
#include <Resources.h>

#include <cstring>

#include "Q8_Legacy.h"
#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"
#include "core/Callbacks.h"
#include "core/Registration.h"
#include "window/Navigation.h"

// The labels, Mac Roman: 0xC9 is the ellipsis.
static const unsigned char kZorvaneLabel[] = "\x12Tolme Zorvane Pro\xC9";
static const unsigned char kVarnoscopeLabel[] = "\x11Tolme Varnoscope\xC9";
// Each leading length byte must agree with its text: 0x12 is 18 and 0x11 is 17, and the 2 added
// covers that byte and the closing zero. A label of another length needs both its length byte and
// this check changed.
static_assert(sizeof kZorvaneLabel == 18 + 2 && sizeof kVarnoscopeLabel == 17 + 2);

// Searches by text look at positions 1 to 49 only.
enum { kLastSearchedPosition = 49 };

XTResult addmenuitems_callback(void* record)
{
    auto* menus = static_cast<xtaddmenuitemsrec*>(record);
    G_UTILITIESMENU = XTGetMenuRef(static_cast<SInt32>(menus->utilitiesMenuID));
#if !XT_MENU_COMMANDS
    // Generation 7 adds no item: its window opens by double-click only.
    return kXTSuccess;
#else
    G_PICTURESTYLEMENU = XTGetMenuRef(static_cast<SInt32>(menus->pictureStyleMenuID));
    XTMenuNewItemID(&G_SeparatorMenuItem);
    XTMenuAppendSeparator(G_PICTURESTYLEMENU, G_SeparatorMenuItem);
    XTMenuNewItemID(&G_ZorvaneMenuItem);
    xmenu_AppendMenuItem(G_PICTURESTYLEMENU, G_ZorvaneMenuItem, kZorvaneLabel);
    return kXTSuccess;
#endif
}

// Generation 7 has no menu item of its own: no selection test, menu
// update, command or context menu.
#if XT_MENU_COMMANDS
Boolean IsValidSelectionForZorvane()
{
    DocID document = -1;
    XTGetCurrentDocID(&document);
    if (document < 0 || IsADialogOpen())
        return false;
    UInt32 box = 0;
    XTGetCurrentBox(&box);
    if (box == 0 || !XTIsPictureBox(box))
        return false;
    BOX* record = XTGetBoxRecord(0, box, 0);
    if (record == nullptr)
        return false;
    Boolean empty = IsEmptyPictureBox(record);
    disposextbox(record, 1);
    return !empty;
}

XTResult updatemenuitems_callback(void*)
{
    // Null until addmenuitems_callback has fetched the menu.
    if (G_PICTURESTYLEMENU == nullptr)
        return kXTSuccess;
    if (IsValidSelectionForZorvane())
        XTMenuEnableItem(G_PICTURESTYLEMENU, G_ZorvaneMenuItem);
    else
        XTMenuDisableItem(G_PICTURESTYLEMENU, G_ZorvaneMenuItem);
    return kXTSuccess;
}

XTResult HandleCommandCallback(void* record)
{
    auto* command = static_cast<xthandlecommandrec*>(record);
    if (command->command == G_ZorvaneMenuItem)
        XTDoDialog(gXtmainwapcbcode, 0, 0);
    return kXTSuccess;
}

XTResult createcontextmenu_callback(void* record)
{
    auto* context = static_cast<xtshortcutmenurec*>(record);
    if (!IsValidSelectionForZorvane())
        return kXTSuccess;
    // Counted before anything is appended, so the new map entries follow the existing ones: with 5
    // items the map is sized for 7 entries, index 5 for the separator and 6 for the plug-in's
    // item.
    UInt16 count = CountMenuItems(context->menu);
    Handle map = context->itemMap;
    SetHandleSize(map, Size(count + 2) * Size(sizeof(xtcontextmapentry)));
    if (MemError() != noErr)
        return kXTSuccess;  // the map cannot take the items: add none
    auto* entries = reinterpret_cast<xtcontextmapentry*>(*map);
    entries[count] = {0, 0};
    XTMenuAppendSeparator(context->menu, G_SeparatorMenuItem);
    entries[count + 1] = {kPictureStyleMenu, static_cast<UInt16>(GetZorvaneMenuPosition())};
    xmenu_AppendMenuItem(context->menu, G_ZorvaneMenuItem, kZorvaneLabel);
    XTFinishContextMenu(1);
    return kXTSuccess;
}
#endif

void GetMenuItemLabel(MenuRef menu, UInt16 position, unsigned char* label)
{
    GetMenuItemText(menu, position, label);
}

static SInt32 FindMenuItemByText(MenuRef menu, ConstStr255Param label)
{
    for (SInt32 position = 1; position <= kLastSearchedPosition; ++position) {
        Str255 text;
#if XT_SYSTEM_MENU_TEXT
        GetMenuItemText(menu, static_cast<MenuItemIndex>(position), text);
#else
        GetMenuItemLabel(menu, static_cast<UInt16>(position), text);
#endif
        if (StringsAreEqual(text, label))
            return position;
    }
    return 0;
}

SInt32 GetZorvaneMenuPosition() { return FindMenuItemByText(G_PICTURESTYLEMENU, kZorvaneLabel); }

SInt32 GetVarnoscopeMenuPosition() { return FindMenuItemByText(G_UTILITIESMENU, kVarnoscopeLabel); }

// The host's resource file is made current while its command runs, and the one that was current
// before is put back afterwards.
void PerformMenuAction(UInt16 menu, SInt16 item)
{
    SInt16 previous = CurResFile();
    SInt16 hostFile = -1;
    XTGetHostResFile(&hostFile);
    // A reference still at -1 reads as 0xFFFF in 16 bits; the current resource file then stays as
    // it is.
    if (UInt16(hostFile) != 0xFFFF)
        UseResFile(hostFile);
    // The menu goes in the high 16 bits and the item in the low ones: menu 9 with item 911 gives 9
    // * 65536 + 911 = 590735.
    XTDoMenuCommand(static_cast<SInt32>((UInt32(menu) << 16) + UInt32(SInt32(item))));
    UseResFile(previous);
}
