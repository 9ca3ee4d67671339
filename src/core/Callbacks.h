// Callbacks the plug-in registers for its menus, context menu, command and
// About window.
#pragma once

#include "XTBuildSwitches.h"
#include "XTTypes.h"

XTResult addmenuitems_callback(void* record);
#if XT_MENU_COMMANDS
XTResult createcontextmenu_callback(void* record);
XTResult HandleCommandCallback(void* record);
XTResult updatemenuitems_callback(void* record);
#endif
XTResult AboutWap(void* record);
