// The host's menus as the plug-in reaches them.
#include <cstdio>

#include <platform/MacRoman.h>

#include "groups/GroupTables.h"

namespace xthost {

namespace {

MenuRef GetMenuRefOp(Call& call, SInt32 menuID)
{
    call.record(std::to_string(menuID));
    return call.services().menus().menu(menuID);
}

XTError DoMenuCommand(Call& call, SInt32 command)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", UInt32(command));
    call.record(text);
    return call.host().performMenuCommand(command);
}

XTError GetHostResFile(Call& call, SInt16* resFile)
{
    if (resFile == nullptr)
        return paramErr;
    call.record();
    *resFile = 0;  // the system file: always open
    return 0;
}

XTError MenuNewItemID(Call& call, UInt16* itemID)
{
    if (itemID == nullptr)
        return paramErr;
    *itemID = call.services().menus().newPluginItemID();
    call.record(std::to_string(*itemID));
    return 0;
}

// A menu the plug-in names must be one of the host's or the context menu
// being built.
bool KnownMenu(Call& call, MenuRef menu)
{
    HostMenus& menus = call.services().menus();
    if (menu != nullptr && (menu == menus.contextMenu() || menu == menus.menu(GetMenuID(menu))))
        return true;
    call.misuse("not a menu of the host");
    return false;
}

bool KnownItemID(Call& call, UInt16 itemID)
{
    if (call.services().menus().isPluginItemID(itemID))
        return true;
    call.misuse("item identifier not from XTMenuNewItemID");
    return false;
}

XTError MenuAppendSeparator(Call& call, MenuRef menu, UInt16 itemID)
{
    if (!KnownMenu(call, menu) || !KnownItemID(call, itemID))
        return paramErr;
    call.record(std::to_string(itemID));
    call.services().menus().append(menu, itemID, "-");
    return 0;
}

XTError MenuAppendItem(Call& call, MenuRef menu, UInt16 itemID, QXStringRef label)
{
    if (!KnownMenu(call, menu) || !KnownItemID(call, itemID))
        return paramErr;
    std::optional<std::string> text = call.text(label);
    if (!text)
        return paramErr;
    std::string macRoman = macsys::UTF8ToMacRoman(*text).value_or("?");
    call.record(std::to_string(itemID) + " " + *text);
    call.services().menus().append(menu, itemID, macRoman);
    return 0;
}

XTError SetItemEnabled(Call& call, MenuRef menu, UInt16 itemID, bool enabled)
{
    if (!KnownMenu(call, menu))
        return paramErr;
    call.record(std::to_string(itemID));
    std::optional<MenuItemIndex> position = call.services().menus().positionOf(menu, itemID);
    if (!position)
        return menuItemNotFoundErr;
    if (enabled)
        EnableMenuItem(menu, *position);
    else
        DisableMenuItem(menu, *position);
    return 0;
}

XTError MenuEnableItem(Call& call, MenuRef menu, UInt16 itemID)
{
    return SetItemEnabled(call, menu, itemID, true);
}

XTError MenuDisableItem(Call& call, MenuRef menu, UInt16 itemID)
{
    return SetItemEnabled(call, menu, itemID, false);
}

XTError FinishContextMenu(Call& call, UInt32 flags)
{
    call.record(std::to_string(flags));
    if (call.services().menus().contextMenu() == nullptr)
        return call.misuse("no context menu is being built");
    call.services().menus().markContextFinished();
    return 0;
}

}  // namespace

const xtmenu_group k_xtmenu_table = {
    .header = {sizeof(xtmenu_group), 1},
    .getMenuRef = XT_ENTRY(GetMenuRefOp),
    .doMenuCommand = XT_ENTRY(DoMenuCommand),
    .getHostResFile = XT_ENTRY(GetHostResFile),
};

const xtxmenu_group k_xtxmenu_table = {
    .header = {sizeof(xtxmenu_group), 1},
    .menuNewItemID = XT_ENTRY(MenuNewItemID),
    .menuAppendSeparator = XT_ENTRY(MenuAppendSeparator),
    .menuAppendItem = XT_ENTRY(MenuAppendItem),
    .menuEnableItem = XT_ENTRY(MenuEnableItem),
    .menuDisableItem = XT_ENTRY(MenuDisableItem),
    .finishContextMenu = XT_ENTRY(FinishContextMenu),
};

}  // namespace xthost
