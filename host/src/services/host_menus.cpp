#include "host/HostMenus.h"

#include <platform/MacRoman.h>

namespace xthost {

HostMenus::HostMenus()
{
    addMenu(kUtilitiesMenuID, "Utilities",
            {"Check Spelling", "Auxiliary Dictionary\xC9", "Edit Auxiliary\xC9",
             "Suggested Hyphenation", "Hyphenation Exceptions\xC9", "-", "Usage\xC9",
             "XTensions Manager\xC9", "Font Mapping\xC9"});
    addMenu(kPictureStyleMenuID, "Style",
            {"Color", "Shade", "-", "Negative", "Contrast\xC9", "Halftone\xC9", "-",
             "Flip Horizontal", "Flip Vertical", "-", "Center Picture", "Fit Picture To Box"});
    addMenu(kItemMenuID, "Item",
            {"Modify\xC9", "Frame\xC9", "Runaround\xC9", "Clipping\xC9", "Duplicate",
             "Step and Repeat\xC9", "Delete", "Group", "Ungroup", "Constrain", "Lock", "Merge",
             "Split", "Usage\xC9"});
    hostCommands_[(MenuCommand(kUtilitiesMenuID) << 16) | kXTensionsManagerCommand] =
        "XTensions Manager\xC9";
}

HostMenus::~HostMenus()
{
    endContextMenu();
    for (auto& [id, menu] : menus_)
        DisposeMenu(menu);
}

MenuRef HostMenus::addMenu(SInt32 menuID, const char* title, const std::vector<const char*>& items)
{
    Str255 pascal;
    macsys::SetStr255(title, pascal);
    MenuRef menu = NewMenu(static_cast<MenuID>(menuID), pascal);
    menus_[menuID] = menu;
    for (const char* text : items) {
        MenuCommand command = nextHostCommand_++;
        append(menu, command, text);
        if (text[0] != '-')
            hostCommands_[command] = text;
    }
    return menu;
}

MenuRef HostMenus::menu(SInt32 menuID) const
{
    auto it = menus_.find(menuID);
    return it == menus_.end() ? nullptr : it->second;
}

UInt16 HostMenus::newPluginItemID() { return nextPluginItem_++; }

bool HostMenus::isPluginItemID(MenuCommand command) const
{
    return command >= 20000 && command < nextPluginItem_;
}

void HostMenus::append(MenuRef menu, MenuCommand command, const std::string& text)
{
    Str255 pascal;
    macsys::SetStr255(text, pascal);
    AppendMenuItemText(menu, pascal);
    SetMenuItemCommandID(menu, CountMenuItems(menu), command);
}

std::optional<MenuItemIndex> HostMenus::positionOf(MenuRef menu, MenuCommand command) const
{
    for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
        MenuCommand found = 0;
        if (GetMenuItemCommandID(menu, item, &found) == noErr && found == command)
            return item;
    }
    return std::nullopt;
}

void HostMenus::addXTensionItem(SInt32 menuID, const std::string& macRomanText)
{
    if (MenuRef target = menu(menuID)) {
        MenuCommand command = nextHostCommand_++;
        append(target, command, macRomanText);
        hostCommands_[command] = macRomanText;
    }
}

std::string HostMenus::hostCommandName(SInt32 menuID, SInt32 item) const
{
    MenuRef target = menu(menuID);
    MenuCommand command = 0;
    if (target != nullptr && item >= 1 &&
        GetMenuItemCommandID(target, static_cast<MenuItemIndex>(item), &command) == noErr) {
        auto it = hostCommands_.find(command);
        return it == hostCommands_.end() ? std::string() : it->second;
    }
    auto it = hostCommands_.find((MenuCommand(menuID) << 16) | MenuCommand(item));
    return it == hostCommands_.end() ? std::string() : it->second;
}

void HostMenus::beginContextMenu()
{
    endContextMenu();
    Str255 title = {0};
    contextMenu_ = NewMenu(0, title);
    // The host's own items for a picture box, each standing for an item of
    // one of its menus.
    const struct {
        const char* text;
        UInt16 menuID;
        UInt16 position;
    } items[] = {
        {"Modify\xC9", kItemMenuID, 1},
        {"-", 0, 0},
        {"Negative", kPictureStyleMenuID, 4},
        {"Center Picture", kPictureStyleMenuID, 11},
        {"Fit Picture To Box", kPictureStyleMenuID, 12},
        {"-", 0, 0},
        {"Delete", kItemMenuID, 7},
    };
    contextItemMap_ = NewHandle(sizeof(items) / sizeof(items[0]) * sizeof(xtcontextmapentry));
    if (contextItemMap_ == nullptr)
        return;
    auto* map = reinterpret_cast<xtcontextmapentry*>(*contextItemMap_);
    for (size_t i = 0; i < sizeof(items) / sizeof(items[0]); ++i) {
        append(contextMenu_, 0, items[i].text);
        map[i] = {items[i].menuID, items[i].position};
    }
    contextFinished_ = false;
}

void HostMenus::endContextMenu()
{
    if (contextMenu_ != nullptr)
        DisposeMenu(contextMenu_);
    if (contextItemMap_ != nullptr)
        DisposeHandle(contextItemMap_);
    contextMenu_ = nullptr;
    contextItemMap_ = nullptr;
}

}  // namespace xthost
