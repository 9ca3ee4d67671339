#include "host/MenuChoice.h"

#include <cstring>

#include <platform/MacRoman.h>

#include "host/Host.h"

namespace xthost {

std::string MenuItemTextUTF8(MenuRef menu, MenuItemIndex item)
{
    Str255 text = {0};
    GetMenuItemText(menu, item, text);
    return macsys::MacRomanToUTF8(
        std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
}

std::string PerformMenuChoice(Host& host, MenuRef menu, MenuItemIndex item, bool contextMenu)
{
    if (!contextMenu) {
        XTError err = host.performMenuCommand((SInt32(GetMenuID(menu)) << 16) | item);
        return err == 0 ? std::string()
                        : "the host could not perform the item (" + std::to_string(err) + ")";
    }
    // A context item of a plug-in carries its command; the host's own items
    // stand for the items of its menus that the item map names.
    MenuCommand command = 0;
    GetMenuItemCommandID(menu, item, &command);
    Handle map = host.services().menus().contextItemMap();
    xtcontextmapentry entry = {0, 0};
    if (map != nullptr && Size(item * sizeof entry) <= GetHandleSize(map))
        std::memcpy(&entry, *map + (item - 1) * sizeof entry, sizeof entry);
    std::string why;
    if (host.services().menus().isPluginItemID(command)) {
        xthandlecommandrec record = {sizeof record, static_cast<UInt16>(command)};
        host.lifecycle().invoke(kXTCommandCallback, &record);
    } else if (entry.menuID != 0) {
        XTError err = host.performMenuCommand((SInt32(entry.menuID) << 16) | entry.position);
        if (err != 0)
            why = "the host could not perform the item (" + std::to_string(err) + ")";
    } else {
        why = "the context item stands for no menu item";
    }
    host.closeContextMenu();
    return why;
}

}  // namespace xthost
