// The host's menus: the Utilities menu (9), the Style menu for picture boxes
// (11) and the Item menu (13, the picture-usage command at item 14), built
// from menu objects of the platform layer, and the context menus the host
// builds for a box.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "XTMenuOps.h"

namespace xthost {

enum : SInt32 {
    kUtilitiesMenuID = 9,
    kPictureStyleMenuID = 11,
    kItemMenuID = 13,
    kPictureUsageItem = 14,
    kXTensionsManagerCommand = 911,  // a command of menu 9 that is no item position
};

class HostMenus {
public:
    HostMenus();
    ~HostMenus();
    HostMenus(const HostMenus&) = delete;
    HostMenus& operator=(const HostMenus&) = delete;

    // The host's menu with that identifier, or null.
    MenuRef menu(SInt32 menuID) const;

    // Command identifiers of items the plug-in adds.
    UInt16 newPluginItemID();
    bool isPluginItemID(MenuCommand command) const;
    // Appends an item (Mac Roman text) or separator carrying `command`.
    void append(MenuRef menu, MenuCommand command, const std::string& text);
    // Position of the item carrying `command`, or nullopt.
    std::optional<MenuItemIndex> positionOf(MenuRef menu, MenuCommand command) const;

    // Adds an item of another XTension (its command performs that XTension's
    // action, which the host records by the item's text).
    void addXTensionItem(SInt32 menuID, const std::string& macRomanText);

    // The host command behind (menu, item), where item is a position or one
    // of the host's command numbers; empty when there is none.
    std::string hostCommandName(SInt32 menuID, SInt32 item) const;
    // Host commands performed, by name, in order.
    std::vector<std::string>& performed() { return performed_; }

    // The context menu being built and its item map; null outside one.
    MenuRef contextMenu() const { return contextMenu_; }
    Handle contextItemMap() const { return contextItemMap_; }
    // Starts a context menu with the host's own items for a picture box.
    void beginContextMenu();
    void endContextMenu();
    bool contextFinished() const { return contextFinished_; }
    void markContextFinished() { contextFinished_ = true; }

private:
    MenuRef addMenu(SInt32 menuID, const char* title, const std::vector<const char*>& items);

    std::map<SInt32, MenuRef> menus_;
    std::map<MenuCommand, std::string> hostCommands_;
    MenuCommand nextHostCommand_ = 1000;
    UInt16 nextPluginItem_ = 20000;
    std::vector<std::string> performed_;
    MenuRef contextMenu_ = nullptr;
    Handle contextItemMap_ = nullptr;
    bool contextFinished_ = false;
};

}  // namespace xthost
