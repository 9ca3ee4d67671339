// Running windows, item states, drawing access, the modal-dialog state and
// metalists (groups xtxdcore, xtxddev, xtscreen, xtxmetalist).
#include <cstdio>
#include <platform/MacRoman.h>

#include "dialogs/DialogText.h"
#include "groups/DialogCalls.h"
#include "groups/GroupTables.h"

namespace xthost {

void ItemTarget::find(SInt32 itemID, std::initializer_list<ItemKind> kinds)
{
    dialog_ = call_.workspace().dialogs().target(call_.name());
    if (dialog_ == nullptr)
        return;
    DialogItem* item = dialog_->item(itemID);
    if (item == nullptr) {
        call_.misuse("window " + std::to_string(dialog_->description.id) + " has no item " +
                     std::to_string(itemID));
        return;
    }
    bool kindMatches = kinds.size() == 0;
    for (ItemKind kind : kinds)
        kindMatches = kindMatches || kind == item->kind;
    if (!kindMatches) {
        std::string wanted;
        for (ItemKind kind : kinds)
            wanted += (wanted.empty() ? "" : " or ") + std::string(ItemKindName(kind));
        call_.misuse("item " + std::to_string(itemID) + " is a " +
                     std::string(ItemKindName(item->kind)) + ", not a " + wanted);
        return;
    }
    item_ = item;
}

void ItemTarget::changed(std::string detail) { item_->noteChange(call_.name(), std::move(detail)); }

std::optional<std::string> ItemTarget::text(ConstStr255Param pascal)
{
    if (pascal == nullptr) {
        call_.misuse("null text");
        return std::nullopt;
    }
    return macsys::PascalTextToUTF8({reinterpret_cast<const char*>(pascal + 1), pascal[0]});
}

std::string HexWord(UInt32 value)
{
    // "0x%X", written out: metalists are filled with keys again and again.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[8];
    int count = 0;
    do {
        digits[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    std::string text = "0x";
    while (count > 0)
        text += digits[--count];
    return text;
}

namespace {

// ---------------------------------------------------------------------------
// xtxdcore

XTError DoDialog(Call& call, UInt32 callbackCode, UInt32 reserved1, UInt32 reserved2)
{
    call.record(std::to_string(callbackCode));
    if (reserved1 != 0 || reserved2 != 0)
        return call.misuse("reserved arguments must be 0");
    return call.workspace().dialogs().run(callbackCode);
}

XTError GetDialogID(Call& call, SInt32* dialogID)
{
    if (dialogID == nullptr)
        return paramErr;
    *dialogID = 0;
    call.record();
    Dialog* dialog = call.workspace().dialogs().target(call.name());
    if (dialog == nullptr)
        return paramErr;
    *dialogID = dialog->dialogID;
    return noErr;
}

XTError GetDialogWindow(Call& call, WindowRef* window)
{
    if (window == nullptr)
        return paramErr;
    *window = nullptr;
    call.record();
    Dialog* dialog = call.workspace().dialogs().target(call.name());
    if (dialog == nullptr)
        return paramErr;
    *window = dialog->window;
    return noErr;
}

XTError SetItemState(Call& call, SInt32 itemID, SInt32 state)
{
    ItemTarget target(call, itemID, {},
                      [&] { return std::to_string(itemID) + " " + std::to_string(state); });
    if (!target)
        return paramErr;
    if (state != kXDItemHidden && state != kXDItemDisabled && state != kXDItemEnabled)
        return call.misuse("state " + std::to_string(state) + " (1 hidden, 2 disabled, 4 enabled)");
    target.item().state = state;
    target.changed(std::string(target.item().stateName()));
    return noErr;
}

XTError SetItemOption(Call& call, SInt32 itemID, SInt32 option, SInt32 value)
{
    ItemTarget target(call, itemID, {}, [&] {
        return std::to_string(itemID) + " " + std::to_string(option) + " " + std::to_string(value);
    });
    if (!target)
        return paramErr;
    target.item().options[option] = value;
    target.changed("option " + std::to_string(option) + " = " + std::to_string(value));
    return noErr;
}

// ---------------------------------------------------------------------------
// xtxddev

XTError BeginDialogAccess(Call& call, SInt32 dialogID)
{
    call.record(std::to_string(dialogID));
    return call.workspace().dialogs().beginAccess(dialogID);
}

XTError EndDialogAccess(Call& call)
{
    call.record();
    return call.workspace().dialogs().endAccess();
}

XTError ItemRect(Call& call, SInt32 itemID, Rect* out)
{
    if (out != nullptr)
        *out = {0, 0, 0, 0};
    ItemTarget target(call, itemID, {}, [&] { return std::to_string(itemID); });
    if (!target)
        return paramErr;
    if (out == nullptr)
        return call.misuse("null rectangle");
    // Window and port coordinates are the same here: the port's origin
    // is the content's top-left corner.
    *out = target.item().bounds;
    return noErr;
}

XTError GetItemBounds(Call& call, SInt32 itemID, Rect* bounds)
{
    return ItemRect(call, itemID, bounds);
}

XTError GetItemPortRect(Call& call, SInt32 itemID, Rect* rect)
{
    return ItemRect(call, itemID, rect);
}

// ---------------------------------------------------------------------------
// xtscreen

XTError GetModalDialogState(Call& call, const xtmodaldialogstate** state)
{
    call.record();
    if (state == nullptr)
        return call.misuse("null output");
    *state = call.workspace().dialogs().modalState();
    return noErr;
}

SInt16 GetToolMode(Call& call)
{
    call.record(std::to_string(call.workspace().screen().toolMode()));
    return call.workspace().screen().toolMode();
}

SInt16 ContentToolChosen(Call& call)
{
    bool chosen = call.workspace().screen().toolMode() == kXTToolContent;
    call.record(chosen ? "1" : "0");
    return chosen ? 1 : 0;
}

WindowRef GetFrontWindow(Call& call)
{
    call.record();
    return call.workspace().screen().frontWindow();
}

// ---------------------------------------------------------------------------
// xtxmetalist

XTError MetalistNew(Call& call, XTMetalistRef* out)
{
    call.record();
    if (out == nullptr)
        return call.misuse("null output");
    *out = call.workspace().dialogs().newMetalist(call.name());
    return *out != nullptr ? XTError(noErr) : XTError(paramErr);
}

// The live metalist's window, or null with the misuse recorded.
Dialog* MetalistOwner(Call& call, XTMetalistRef metalist)
{
    Dialog* owner = call.workspace().dialogs().owner(metalist);
    if (owner == nullptr)
        call.misuse("not a live metalist of a window that is up");
    return owner;
}

XTError MetalistClear(Call& call, XTMetalistRef metalist)
{
    call.record();
    if (MetalistOwner(call, metalist) == nullptr)
        return paramErr;
    metalist->entries.clear();
    return noErr;
}

XTError MetalistAddText(Call& call, XTMetalistRef metalist, UInt32 key, SInt32 textType,
                        SInt32 flags, UInt32 reserved, QXStringRef text)
{
    std::optional<std::string> utf8 = call.services().strings().utf8(text);
    call.record(HexWord(key) + " " + std::to_string(textType) + " " + std::to_string(flags) + " " +
                Quoted(utf8.value_or("?")));
    if (MetalistOwner(call, metalist) == nullptr)
        return paramErr;
    if (textType != kXTMetalistHostText || reserved != 0)
        return call.misuse("text type must be 1 and reserved 0");
    if (!utf8)
        return call.misuse("unknown or disposed host string");
    XTMetalist::Entry entry;
    entry.key = key;
    entry.text = *utf8;
    entry.textType = textType;
    entry.flags = flags;
    metalist->entries.push_back(std::move(entry));
    return noErr;
}

XTError MetalistAddPicture(Call& call, XTMetalistRef metalist, UInt32 key, XTResSpecRef resourceSet,
                           SInt32 pictureID, UInt32 reserved)
{
    call.record(HexWord(key) + " " + std::to_string(resourceSet) + " " + std::to_string(pictureID));
    Dialog* owner = MetalistOwner(call, metalist);
    if (owner == nullptr)
        return paramErr;
    if (reserved != 0)
        return call.misuse("reserved must be 0");
    if (!call.workspace().dialogs().picturePath(*owner, resourceSet, pictureID))
        return XTError(resNotFound);
    XTMetalist::Entry entry;
    entry.key = key;
    entry.isPicture = true;
    entry.resourceSet = resourceSet;
    entry.picture = pictureID;
    metalist->entries.push_back(std::move(entry));
    return noErr;
}

}  // namespace

// The item calls in this table accept any kind of item, while the tables for single controls
// restrict theirs.
const xtxdcore_group k_xtxdcore_table = {
    .header = {sizeof(xtxdcore_group), 1},
    .doDialog = XT_ENTRY(DoDialog),
    .getDialogID = XT_ENTRY(GetDialogID),
    .getDialogWindow = XT_ENTRY(GetDialogWindow),
    .setItemState = XT_ENTRY(SetItemState),
    .setItemOption = XT_ENTRY(SetItemOption),
};

// getItemBounds and getItemPortRect are separate slots with one implementation, ItemRect.
const xtxddev_group k_xtxddev_table = {
    .header = {sizeof(xtxddev_group), 1},
    .beginDialogAccess = XT_ENTRY(BeginDialogAccess),
    .endDialogAccess = XT_ENTRY(EndDialogAccess),
    .getItemBounds = XT_ENTRY(GetItemBounds),
    .getItemPortRect = XT_ENTRY(GetItemPortRect),
};

// contentToolChosen comes last although its function stands before GetFrontWindow, because the
// initialisers follow the struct's order.
const xtscreen_group k_xtscreen_table = {
    .header = {sizeof(xtscreen_group), 1},
    .getModalDialogState = XT_ENTRY(GetModalDialogState),
    .getToolMode = XT_ENTRY(GetToolMode),
    .getFrontWindow = XT_ENTRY(GetFrontWindow),
    .contentToolChosen = XT_ENTRY(ContentToolChosen),
};

// These entries build a metalist step by step; a set-metalist entry of the static text or picture
// button table then makes an item show it.
const xtxmetalist_group k_xtxmetalist_table = {
    .header = {sizeof(xtxmetalist_group), 1},
    .newMetalist = XT_ENTRY(MetalistNew),
    .clear = XT_ENTRY(MetalistClear),
    .addText = XT_ENTRY(MetalistAddText),
    .addPicture = XT_ENTRY(MetalistAddPicture),
};

}  // namespace xthost
