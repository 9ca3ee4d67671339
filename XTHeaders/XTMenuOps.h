// The host's menus: the records of the menu callbacks and the menu groups.
#pragma once

#include <MacMemory.h>
#include <Menus.h>

#include "XTTypes.h"

// Menu set-up callback (code 6): the host's identifiers of the menus a
// plug-in may add to.
struct xtaddmenuitemsrec {
    UInt32 size;
    UInt32 utilitiesMenuID;     // the Utilities menu
    UInt32 pictureStyleMenuID;  // the Style menu as shown for picture boxes
};

// Menu update callback (code 7), before the host shows its menus.
struct xtupdatemenuitemsrec {
    UInt32 size;
};

// Command callback (code 618): the command identifier of the chosen item.
struct xthandlecommandrec {
    UInt32 size;
    UInt16 command;
};

// Context-menu callback (code 318).
struct xtshortcutmenurec {
    UInt32 size;
    MenuRef menu;    // the context menu being built [owned by the host]
    Handle itemMap;  // one entry per item of `menu` [owned by the host; the plug-in may grow it]
};

// An entry of a context menu's item map: which host menu item the context
// item stands for; (0, 0) for a separator.
struct xtcontextmapentry {
    UInt16 menuID;
    UInt16 position;
};
static_assert(sizeof(xtcontextmapentry) == 4);

struct xtmenu_group {
    xtgroupheader header;
    // The host's menu with that identifier [owned by the host, valid for the
    // life of the process]; null when the host has none.
    MenuRef (*getMenuRef)(SInt32 menuID);
    // Performs a menu item as if the user had chosen it: the menu identifier
    // in the upper 16 bits, the item position in the lower. Error -5620 when
    // the menu has no such item.
    XTError (*doMenuCommand)(SInt32 command);
    // The resource file that menu commands expect to be current; -1 when the
    // host has none.
    XTError (*getHostResFile)(SInt16* resFile);
};
static_assert(XTSLOT(xtmenu_group, getMenuRef) == 0);
static_assert(XTSLOT(xtmenu_group, doMenuCommand) == 1);
static_assert(XTSLOT(xtmenu_group, getHostResFile) == 2);
static_assert(sizeof(xtmenu_group) == XTGROUPSIZE(3));
extern const xtmenu_group* xtmenu_funchndl;

inline MenuRef XTGetMenuRef(SInt32 menuID) { return xtmenu_funchndl->getMenuRef(menuID); }
inline XTError XTDoMenuCommand(SInt32 command) { return xtmenu_funchndl->doMenuCommand(command); }
inline XTError XTGetHostResFile(SInt16* resFile)
{
    return xtmenu_funchndl->getHostResFile(resFile);
}

struct xtxmenu_group {
    xtgroupheader header;
    // A fresh command identifier for an item the plug-in adds. [after set-up]
    XTError (*menuNewItemID)(UInt16* itemID);
    // Appends a separator / an item carrying `itemID` at the end of `menu`
    // (the label is copied; the caller keeps and disposes of its string).
    XTError (*menuAppendSeparator)(MenuRef menu, UInt16 itemID);
    XTError (*menuAppendItem)(MenuRef menu, UInt16 itemID, QXStringRef label);
    // Enables or disables the item carrying `itemID`. Error -5620 when `menu`
    // has none.
    XTError (*menuEnableItem)(MenuRef menu, UInt16 itemID);
    XTError (*menuDisableItem)(MenuRef menu, UInt16 itemID);
    // Ends the plug-in's additions to the context menu being built.
    // [context-menu callback only]
    XTError (*finishContextMenu)(UInt32 flags);
};
static_assert(XTSLOT(xtxmenu_group, menuNewItemID) == 0);
static_assert(XTSLOT(xtxmenu_group, menuAppendSeparator) == 1);
static_assert(XTSLOT(xtxmenu_group, menuAppendItem) == 2);
static_assert(XTSLOT(xtxmenu_group, menuEnableItem) == 3);
static_assert(XTSLOT(xtxmenu_group, menuDisableItem) == 4);
static_assert(XTSLOT(xtxmenu_group, finishContextMenu) == 5);
static_assert(sizeof(xtxmenu_group) == XTGROUPSIZE(6));
extern const xtxmenu_group* xtxmenu_funchndl;

inline XTError XTMenuNewItemID(UInt16* itemID) { return xtxmenu_funchndl->menuNewItemID(itemID); }
inline XTError XTMenuAppendSeparator(MenuRef menu, UInt16 itemID)
{
    return xtxmenu_funchndl->menuAppendSeparator(menu, itemID);
}
inline XTError XTMenuAppendItem(MenuRef menu, UInt16 itemID, QXStringRef label)
{
    return xtxmenu_funchndl->menuAppendItem(menu, itemID, label);
}
inline XTError XTMenuEnableItem(MenuRef menu, UInt16 itemID)
{
    return xtxmenu_funchndl->menuEnableItem(menu, itemID);
}
inline XTError XTMenuDisableItem(MenuRef menu, UInt16 itemID)
{
    return xtxmenu_funchndl->menuDisableItem(menu, itemID);
}
inline XTError XTFinishContextMenu(UInt32 flags)
{
    return xtxmenu_funchndl->finishContextMenu(flags);
}
