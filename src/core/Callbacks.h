// Callbacks the plug-in registers for its menus, context menu, command and
// About window.
#pragma once

#include "XTTypes.h"

XTResult addmenuitems_callback(void* record);
XTResult createcontextmenu_callback(void* record);
XTResult HandleCommandCallback(void* record);
XTResult updatemenuitems_callback(void* record);
XTResult AboutWap(void* record);
