// Host-text control setters: each takes a length-prefixed string, makes the
// host string the control operation needs and disposes of it again.
#pragma once

#include "XTBuildSwitches.h"
#include "XTGroups.h"

#if XT_HOST_STRINGS
void xd_lst_setrowtext(long control, long row, ConstStr255Param text);
void xd_btn_settext(long control, ConstStr255Param text);
void xmenu_AppendMenuItem(MenuRef menu, UInt16 itemID, ConstStr255Param text);
#endif
