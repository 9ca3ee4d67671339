// The host's menus as the plug-in reaches them.
#include <cstdio>

#include <platform/MacRoman.h>

#include "groups/GroupTables.h"
#include "host/Host.h"

namespace xthost {

namespace {

MenuRef GetMenuRefOp(SInt32 menuID)
{
    Host* host = Host::current();
    if (host == nullptr)
        return nullptr;
    host->log().record("XTGetMenuRef", std::to_string(menuID));
    return host->services().menus().menu(menuID);
}

XTError DoMenuCommand(SInt32 command)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", UInt32(command));
    host->log().record("XTDoMenuCommand", text);
    return host->performMenuCommand(command);
}

XTError GetHostResFile(SInt16* resFile)
{
    Host* host = Host::current();
    if (host == nullptr || resFile == nullptr)
        return paramErr;
    host->log().record("XTGetHostResFile");
    *resFile = 0;  // the system file: always open
    return 0;
}

XTError MenuNewItemID(UInt16* itemID)
{
    Host* host = Host::current();
    if (host == nullptr || itemID == nullptr)
        return paramErr;
    *itemID = host->services().menus().newPluginItemID();
    host->log().record("XTMenuNewItemID", std::to_string(*itemID));
    return 0;
}

// A menu the plug-in names must be one of the host's or the context menu
// being built.
bool KnownMenu(Host* host, MenuRef menu, const char* operation)
{
    HostMenus& menus = host->services().menus();
    if (menu != nullptr && (menu == menus.contextMenu() || menu == menus.menu(GetMenuID(menu))))
        return true;
    host->log().misuse(operation, "not a menu of the host");
    return false;
}

bool KnownItemID(Host* host, UInt16 itemID, const char* operation)
{
    if (host->services().menus().isPluginItemID(itemID))
        return true;
    host->log().misuse(operation, "item identifier not from XTMenuNewItemID");
    return false;
}

XTError MenuAppendSeparator(MenuRef menu, UInt16 itemID)
{
    Host* host = Host::current();
    if (host == nullptr || !KnownMenu(host, menu, "XTMenuAppendSeparator") ||
        !KnownItemID(host, itemID, "XTMenuAppendSeparator"))
        return paramErr;
    host->log().record("XTMenuAppendSeparator", std::to_string(itemID));
    host->services().menus().append(menu, itemID, "-");
    return 0;
}

XTError MenuAppendItem(MenuRef menu, UInt16 itemID, QXStringRef label)
{
    Host* host = Host::current();
    if (host == nullptr || !KnownMenu(host, menu, "XTMenuAppendItem") ||
        !KnownItemID(host, itemID, "XTMenuAppendItem"))
        return paramErr;
    std::optional<std::string> text = host->services().stringArgument("XTMenuAppendItem", label);
    if (!text)
        return paramErr;
    std::string macRoman = macsys::UTF8ToMacRoman(*text).value_or("?");
    host->log().record("XTMenuAppendItem", std::to_string(itemID) + " " + *text);
    host->services().menus().append(menu, itemID, macRoman);
    return 0;
}

XTError SetItemEnabled(MenuRef menu, UInt16 itemID, bool enabled, const char* operation)
{
    Host* host = Host::current();
    if (host == nullptr || !KnownMenu(host, menu, operation))
        return paramErr;
    host->log().record(operation, std::to_string(itemID));
    std::optional<MenuItemIndex> position = host->services().menus().positionOf(menu, itemID);
    if (!position)
        return menuItemNotFoundErr;
    if (enabled)
        EnableMenuItem(menu, *position);
    else
        DisableMenuItem(menu, *position);
    return 0;
}

XTError MenuEnableItem(MenuRef menu, UInt16 itemID)
{
    return SetItemEnabled(menu, itemID, true, "XTMenuEnableItem");
}

XTError MenuDisableItem(MenuRef menu, UInt16 itemID)
{
    return SetItemEnabled(menu, itemID, false, "XTMenuDisableItem");
}

XTError FinishContextMenu(UInt32 flags)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTFinishContextMenu", std::to_string(flags));
    if (host->services().menus().contextMenu() == nullptr) {
        host->log().misuse("XTFinishContextMenu", "no context menu is being built");
        return paramErr;
    }
    host->services().menus().markContextFinished();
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
