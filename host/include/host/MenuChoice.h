// Choosing an item of a host menu or of a box's context menu, as the user
// does: the host performs a menu item by its command, and a context item
// either carries a plug-in's command or stands for an item of the host's
// menus (the context menu's item map). Shared by the sessions and the
// window on a display.
#pragma once

#include <string>

#include <Menus.h>

namespace xthost {

class Host;

// The text of the item, UTF-8.
std::string MenuItemTextUTF8(MenuRef menu, MenuItemIndex item);

// Performs item `item` (from 1) of `menu`, an enabled item that is no
// separator; `contextMenu` when the menu is the host's open context menu,
// which is closed afterwards. Empty on success, else why not.
std::string PerformMenuChoice(Host& host, MenuRef menu, MenuItemIndex item, bool contextMenu);

}  // namespace xthost
