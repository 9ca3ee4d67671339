/*
 * Keeps menus in memory as a title and an ordered list of items, without drawing them or handling
 * events. Item calls go through ItemAt, which turns a 1-based position into a vector element or
 * null, so a bad menu or position is harmless. Strings arrive as Pascal strings and are stored
 * byte for byte. Nothing here locks, so threads sharing a menu must take turns.
 */
#include <Menus.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

struct MenuItem {
    std::string text;  // Mac Roman
    bool enabled = true;
    bool separator = false;
    MenuCommand command = 0;
};

}  // namespace

struct OpaqueMenuRef {
    MenuID id;
    std::string title;
    std::vector<MenuItem> items;
};

// Positions run from 1 to the item count: in a menu of 3, item 3 is items[2], while 0 and 4 give
// null. The pointer is good only until items are added or deleted.
static MenuItem* ItemAt(MenuRef menu, MenuItemIndex item)
{
    if (menu == nullptr || item < 1 || item > menu->items.size())
        return nullptr;
    return &menu->items[item - 1];
}

// The first byte is the length, so a text holds at most 255 bytes; null gives an empty one.
static std::string Text(ConstStr255Param text)
{
    return text == nullptr ? std::string()
                           : std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

MenuRef NewMenu(MenuID menuID, ConstStr255Param title)
{
    return new (std::nothrow) OpaqueMenuRef{menuID, Text(title), {}};
}

void DisposeMenu(MenuRef menu) { delete menu; }

MenuID GetMenuID(MenuRef menu) { return menu == nullptr ? 0 : menu->id; }

UInt16 CountMenuItems(MenuRef menu)
{
    return menu == nullptr ? 0 : static_cast<UInt16>(menu->items.size());
}

void AppendMenuItemText(MenuRef menu, ConstStr255Param text)
{
    // Stops at 65535 items so that CountMenuItems can return the count in 16 bits without
    // wrapping.
    if (menu == nullptr || menu->items.size() >= 0xFFFF)
        return;
    MenuItem item;
    item.text = Text(text);
    // Decided once, here: a leading '-' makes a disabled separator, and a later SetMenuItemText
    // changes neither flag.
    item.separator = !item.text.empty() && item.text[0] == '-';
    item.enabled = !item.separator;
    menu->items.push_back(std::move(item));
}

void DeleteMenuItem(MenuRef menu, MenuItemIndex item)
{
    if (ItemAt(menu, item) != nullptr)
        menu->items.erase(menu->items.begin() + (item - 1));
}

void GetMenuItemText(MenuRef menu, MenuItemIndex item, Str255 itemString)
{
    // Set first, so an item that is not found yields an empty string.
    itemString[0] = 0;
    if (const MenuItem* found = ItemAt(menu, item)) {
        size_t length = std::min<size_t>(found->text.size(), 255);
        itemString[0] = static_cast<unsigned char>(length);
        std::memcpy(itemString + 1, found->text.data(), length);
    }
}

void SetMenuItemText(MenuRef menu, MenuItemIndex item, ConstStr255Param itemString)
{
    if (MenuItem* found = ItemAt(menu, item))
        found->text = Text(itemString);
}

void EnableMenuItem(MenuRef menu, MenuItemIndex item)
{
    if (MenuItem* found = ItemAt(menu, item))
        found->enabled = true;
}

void DisableMenuItem(MenuRef menu, MenuItemIndex item)
{
    if (MenuItem* found = ItemAt(menu, item))
        found->enabled = false;
}

Boolean IsMenuItemEnabled(MenuRef menu, MenuItemIndex item)
{
    const MenuItem* found = ItemAt(menu, item);
    return found != nullptr && found->enabled;
}

Boolean IsMenuItemSeparator(MenuRef menu, MenuItemIndex item)
{
    const MenuItem* found = ItemAt(menu, item);
    return found != nullptr && found->separator;
}

OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand command)
{
    MenuItem* found = ItemAt(menu, item);
    if (found == nullptr)
        return menuItemNotFoundErr;
    found->command = command;
    return noErr;
}

OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex item, MenuCommand* command)
{
    const MenuItem* found = ItemAt(menu, item);
    if (found == nullptr || command == nullptr)
        return menuItemNotFoundErr;
    *command = found->command;
    return noErr;
}
