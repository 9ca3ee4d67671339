// Menu set-up, menu update, context menu and command dispatch.
//
// Not built yet: the plug-in adds no menu items, so each callback answers
// with the neutral result and leaves the host's menus as they are.
#include "core/Callbacks.h"

XTResult addmenuitems_callback(void*) { return kXTSuccess; }
XTResult createcontextmenu_callback(void*) { return kXTSuccess; }
XTResult HandleCommandCallback(void*) { return kXTSuccess; }
XTResult updatemenuitems_callback(void*) { return kXTSuccess; }
