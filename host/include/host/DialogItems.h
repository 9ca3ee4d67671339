// What the dialog runtime keeps of each item of an open window: everything
// the item shows, and the history of the calls that changed it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "XTDialogOps.h"
#include "host/WindowDescriptions.h"

// A metalist of the host: text and picture entries under keys.
struct XTMetalist {
    struct Entry {
        UInt32 key = 0;
        bool isPicture = false;
        std::string text;  // UTF-8
        SInt32 textType = 0;
        SInt32 flags = 0;
        XTResSpecRef resourceSet = 0;
        SInt32 picture = 0;
    };
    std::vector<Entry> entries;
};

namespace xthost {

// One change of an item: the operation (a host call, or "user" for what the
// dialog driver did; a name that lives as long as the process) and what it
// set.
struct ItemChange {
    const char* operation;
    std::string detail;
};

struct ListRow {
    std::string text;
    bool separator = false;
    bool enabled = true;
};

struct DialogItem {
    explicit DialogItem(const ItemDescription& description);

    SInt32 id;
    ItemKind kind;
    Rect bounds;
    std::string label;  // from the window description
    TextAlign align;
    SInt32 state;                      // kXDItemHidden, kXDItemDisabled, kXDItemEnabled
    std::map<SInt32, SInt32> options;  // XTSetItemOption

    // Static texts.
    std::optional<SInt32> style;
    std::optional<RGBColor> backColor;
    // The item's metalist, and the entries it held when last given to the
    // item (what the item shows).
    XTMetalist* metalist = nullptr;
    std::optional<std::vector<XTMetalist::Entry>> shownEntries;

    // Push buttons, radio buttons, check boxes.
    std::string title;
    SInt32 value = 0;
    SInt32 look = kXDButtonRounded;
    SInt32 buttonKind = kXDButtonPlain;
    SInt32 radioGroup = 0;
    SInt32 checkBoxOptions = 0;

    // Pop-ups.
    std::vector<ListRow> rows;
    SInt32 selectedRow = -1;
    bool redraw = true;
    std::optional<SInt32> menuWidth;
    UInt32 listOptions = 0;

    // Image items and picture buttons.
    UInt32 imageOptions = 0;
    UInt32 pictureOptions = 0;
    XTResSpecRef pictureSet = 0;  // 0: the dialog's own
    SInt32 picture = 0;           // the picture shown, 0 for none
    bool pressed = false;

    // The item's last changes, oldest first: a window kept open over many
    // steps keeps the last kHistory to 2 kHistory of them, so it stays flat
    // in memory.
    std::vector<ItemChange> history;
    static constexpr std::size_t kHistory = 64;
    void noteChange(const char* operation, std::string detail);

    bool visible() const { return state != kXDItemHidden; }
    bool enabled() const { return state == kXDItemEnabled; }
    // The text a person reads on the item: a static text's metalist text
    // (its label before it has one), a button's title, a pop-up's chosen
    // row; empty for the others.
    std::string shownText() const;
    // The flags of the text entries shown (0 when none).
    SInt32 shownTextFlags() const;
    // "hidden", "disabled" or "enabled".
    std::string_view stateName() const;
};

}  // namespace xthost
