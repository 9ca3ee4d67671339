// The Menu Manager subset: menus as objects holding items with a text, an
// enabled state and a command identifier. The host's menus and the context
// menus it builds are such objects, so a plug-in that counts or reads their
// items sees what the host put in.
#pragma once

#include "MacTypes.h"

typedef struct OpaqueMenuRef* MenuRef;
typedef SInt16 MenuID;
typedef UInt16 MenuItemIndex;  // positions count from 1
typedef UInt32 MenuCommand;

// Makes an empty menu; dispose of it with DisposeMenu. Null without memory.
MenuRef NewMenu(MenuID menuID, ConstStr255Param title);
void DisposeMenu(MenuRef menu);
MenuID GetMenuID(MenuRef menu);

UInt16 CountMenuItems(MenuRef menu);
// Appends one item with the given text; a text that starts with '-' makes a
// separator, as on the Mac OS.
void AppendMenuItemText(MenuRef menu, ConstStr255Param text);
void DeleteMenuItem(MenuRef menu, MenuItemIndex item);
// The item's text; the empty string for a position the menu does not have.
void GetMenuItemText(MenuRef menu, MenuItemIndex item, Str255 itemString);
void SetMenuItemText(MenuRef menu, MenuItemIndex item, ConstStr255Param itemString);
void EnableMenuItem(MenuRef menu, MenuItemIndex item);
void DisableMenuItem(MenuRef menu, MenuItemIndex item);
Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item);
// Separators are items too; this tells them apart.
Boolean IsMenuItemSeparator(MenuRef menu, MenuItemIndex item);
OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand command);
// menuItemNotFoundErr for a position the menu does not have.
OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* command);

enum : OSStatus {
    menuItemNotFoundErr = -5620,
    menuInvalidErr = -5623,
};
