// The plug-in's menu item, its context-menu item, and driving the host's
// own menus.
#pragma once

#include "PluginGlobals.h"
#include "XTBuildSwitches.h"
#include "XTGroups.h"

// The host's menus and commands the plug-in drives.
enum : UInt16 {
    kUtilitiesMenu = 9,
    kPictureStyleMenu = 11,
    kItemMenu = 13,
    kPictureUsageItem = 14,
    kXTensionsManagerItem = 911,
};

#if XT_MENU_COMMANDS
Boolean IsValidSelectionForZorvane();
#endif
SInt32 GetZorvaneMenuPosition();
SInt32 GetVarnoscopeMenuPosition();
void PerformMenuAction(UInt16 menu, SInt16 item);
void GetMenuItemLabel(MenuRef menu, UInt16 position, unsigned char* label);
