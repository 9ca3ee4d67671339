// Running windows, item states, drawing access, the modal-dialog state and
// metalists (groups xtxdcore, xtxddev, xtscreen, xtxmetalist).
#include <cstdio>
#include <platform/MacRoman.h>

#include "dialogs/DialogText.h"
#include "groups/DialogCalls.h"
#include "groups/GroupTables.h"

namespace xthost {

void ItemCall::find(SInt32 itemID, std::initializer_list<ItemKind> kinds)
{
    const char* operation = operation_;
    dialog_ = host_->workspace().dialogs().target(operation);
    if (dialog_ == nullptr)
        return;
    DialogItem* item = dialog_->item(itemID);
    if (item == nullptr) {
        host_->log().misuse(operation, "window " + std::to_string(dialog_->description.id) +
                                           " has no item " + std::to_string(itemID));
        return;
    }
    bool kindMatches = kinds.size() == 0;
    for (ItemKind kind : kinds)
        kindMatches = kindMatches || kind == item->kind;
    if (!kindMatches) {
        std::string wanted;
        for (ItemKind kind : kinds)
            wanted += (wanted.empty() ? "" : " or ") + std::string(ItemKindName(kind));
        host_->log().misuse(operation, "item " + std::to_string(itemID) + " is a " +
                                           std::string(ItemKindName(item->kind)) + ", not a " +
                                           wanted);
        return;
    }
    item_ = item;
}

XTError ItemCall::misuse(const std::string& why)
{
    if (host_ != nullptr)
        host_->log().misuse(operation_, why);
    return paramErr;
}

void ItemCall::changed(std::string detail) { item_->noteChange(operation_, std::move(detail)); }

std::optional<std::string> ItemCall::text(QXStringRef string)
{
    std::optional<std::string> utf8 = host_->services().strings().utf8(string);
    if (!utf8)
        misuse("unknown or disposed host string");
    return utf8;
}

std::optional<std::string> ItemCall::text(ConstStr255Param pascal)
{
    if (pascal == nullptr) {
        misuse("null text");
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

XTError DoDialog(UInt32 callbackCode, UInt32 reserved1, UInt32 reserved2)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTDoDialog", std::to_string(callbackCode));
    if (reserved1 != 0 || reserved2 != 0) {
        host->log().misuse("XTDoDialog", "reserved arguments must be 0");
        return paramErr;
    }
    return host->workspace().dialogs().run(callbackCode);
}

XTError GetDialogID(SInt32* dialogID)
{
    Host* host = Host::current();
    if (host == nullptr || dialogID == nullptr)
        return paramErr;
    *dialogID = 0;
    host->log().record("XTGetDialogID");
    Dialog* dialog = host->workspace().dialogs().target("XTGetDialogID");
    if (dialog == nullptr)
        return paramErr;
    *dialogID = dialog->dialogID;
    return noErr;
}

XTError GetDialogWindow(WindowRef* window)
{
    Host* host = Host::current();
    if (host == nullptr || window == nullptr)
        return paramErr;
    *window = nullptr;
    host->log().record("XTGetDialogWindow");
    Dialog* dialog = host->workspace().dialogs().target("XTGetDialogWindow");
    if (dialog == nullptr)
        return paramErr;
    *window = dialog->window;
    return noErr;
}

XTError SetItemState(SInt32 itemID, SInt32 state)
{
    ItemCall call("XTSetItemState", itemID, {},
                  [&] { return std::to_string(itemID) + " " + std::to_string(state); });
    if (!call)
        return paramErr;
    if (state != kXDItemHidden && state != kXDItemDisabled && state != kXDItemEnabled)
        return call.misuse("state " + std::to_string(state) + " (1 hidden, 2 disabled, 4 enabled)");
    call.item().state = state;
    call.changed(std::string(call.item().stateName()));
    return noErr;
}

XTError SetItemOption(SInt32 itemID, SInt32 option, SInt32 value)
{
    ItemCall call("XTSetItemOption", itemID, {}, [&] {
        return std::to_string(itemID) + " " + std::to_string(option) + " " + std::to_string(value);
    });
    if (!call)
        return paramErr;
    call.item().options[option] = value;
    call.changed("option " + std::to_string(option) + " = " + std::to_string(value));
    return noErr;
}

// ---------------------------------------------------------------------------
// xtxddev

XTError BeginDialogAccess(SInt32 dialogID)
{
    Host* host = Host::current();
    return host != nullptr ? host->workspace().dialogs().beginAccess(dialogID) : paramErr;
}

XTError EndDialogAccess()
{
    Host* host = Host::current();
    return host != nullptr ? host->workspace().dialogs().endAccess() : paramErr;
}

XTError ItemRect(const char* operation, SInt32 itemID, Rect* out)
{
    if (out != nullptr)
        *out = {0, 0, 0, 0};
    ItemCall call(operation, itemID, {}, [&] { return std::to_string(itemID); });
    if (!call)
        return paramErr;
    if (out == nullptr)
        return call.misuse("null rectangle");
    // Window and port coordinates are the same here: the port's origin
    // is the content's top-left corner.
    *out = call.item().bounds;
    return noErr;
}

XTError GetItemBounds(SInt32 itemID, Rect* bounds)
{
    return ItemRect("XTGetItemBounds", itemID, bounds);
}

XTError GetItemPortRect(SInt32 itemID, Rect* rect)
{
    return ItemRect("XTGetItemPortRect", itemID, rect);
}

// ---------------------------------------------------------------------------
// xtscreen

XTError GetModalDialogState(const xtmodaldialogstate** state)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTGetModalDialogState");
    if (state == nullptr) {
        host->log().misuse("XTGetModalDialogState", "null output");
        return paramErr;
    }
    *state = host->workspace().dialogs().modalState();
    return noErr;
}

SInt16 GetToolMode()
{
    Host* host = Host::current();
    if (host == nullptr)
        return 0;
    host->log().record("XTGetToolMode", std::to_string(host->workspace().screen().toolMode()));
    return host->workspace().screen().toolMode();
}

SInt16 ContentToolChosen()
{
    Host* host = Host::current();
    if (host == nullptr)
        return 0;
    bool chosen = host->workspace().screen().toolMode() == kXTToolContent;
    host->log().record("XTContentToolChosen", chosen ? "1" : "0");
    return chosen ? 1 : 0;
}

WindowRef GetFrontWindow()
{
    Host* host = Host::current();
    if (host == nullptr)
        return nullptr;
    host->log().record("XTGetFrontWindow");
    return host->workspace().screen().frontWindow();
}

// ---------------------------------------------------------------------------
// xtxmetalist

XTError MetalistNew(XTMetalistRef* out)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTMetalistNew");
    if (out == nullptr) {
        host->log().misuse("XTMetalistNew", "null output");
        return paramErr;
    }
    *out = host->workspace().dialogs().newMetalist("XTMetalistNew");
    return *out != nullptr ? XTError(noErr) : XTError(paramErr);
}

// The live metalist's window, or null with the misuse recorded.
Dialog* MetalistOwner(Host* host, const char* operation, XTMetalistRef metalist)
{
    Dialog* owner = host->workspace().dialogs().owner(metalist);
    if (owner == nullptr)
        host->log().misuse(operation, "not a live metalist of a window that is up");
    return owner;
}

XTError MetalistClear(XTMetalistRef metalist)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTMetalistClear");
    if (MetalistOwner(host, "XTMetalistClear", metalist) == nullptr)
        return paramErr;
    metalist->entries.clear();
    return noErr;
}

XTError MetalistAddText(XTMetalistRef metalist, UInt32 key, SInt32 textType, SInt32 flags,
                        UInt32 reserved, QXStringRef text)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    std::optional<std::string> utf8 = host->services().strings().utf8(text);
    host->log().record("XTMetalistAddText", HexWord(key) + " " + std::to_string(textType) + " " +
                                                std::to_string(flags) + " " +
                                                Quoted(utf8.value_or("?")));
    if (MetalistOwner(host, "XTMetalistAddText", metalist) == nullptr)
        return paramErr;
    if (textType != kXTMetalistHostText || reserved != 0) {
        host->log().misuse("XTMetalistAddText", "text type must be 1 and reserved 0");
        return paramErr;
    }
    if (!utf8) {
        host->log().misuse("XTMetalistAddText", "unknown or disposed host string");
        return paramErr;
    }
    XTMetalist::Entry entry;
    entry.key = key;
    entry.text = *utf8;
    entry.textType = textType;
    entry.flags = flags;
    metalist->entries.push_back(std::move(entry));
    return noErr;
}

XTError MetalistAddPicture(XTMetalistRef metalist, UInt32 key, XTResSpecRef resourceSet,
                           SInt32 pictureID, UInt32 reserved)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    host->log().record("XTMetalistAddPicture", HexWord(key) + " " + std::to_string(resourceSet) +
                                                   " " + std::to_string(pictureID));
    Dialog* owner = MetalistOwner(host, "XTMetalistAddPicture", metalist);
    if (owner == nullptr)
        return paramErr;
    if (reserved != 0) {
        host->log().misuse("XTMetalistAddPicture", "reserved must be 0");
        return paramErr;
    }
    if (!host->workspace().dialogs().picturePath(*owner, resourceSet, pictureID))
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

const xtxdcore_group k_xtxdcore_table = {
    .header = {sizeof(xtxdcore_group), 1},
    .doDialog = XT_ENTRY(DoDialog),
    .getDialogID = XT_ENTRY(GetDialogID),
    .getDialogWindow = XT_ENTRY(GetDialogWindow),
    .setItemState = XT_ENTRY(SetItemState),
    .setItemOption = XT_ENTRY(SetItemOption),
};

const xtxddev_group k_xtxddev_table = {
    .header = {sizeof(xtxddev_group), 1},
    .beginDialogAccess = XT_ENTRY(BeginDialogAccess),
    .endDialogAccess = XT_ENTRY(EndDialogAccess),
    .getItemBounds = XT_ENTRY(GetItemBounds),
    .getItemPortRect = XT_ENTRY(GetItemPortRect),
};

const xtscreen_group k_xtscreen_table = {
    .header = {sizeof(xtscreen_group), 1},
    .getModalDialogState = XT_ENTRY(GetModalDialogState),
    .getToolMode = XT_ENTRY(GetToolMode),
    .getFrontWindow = XT_ENTRY(GetFrontWindow),
    .contentToolChosen = XT_ENTRY(ContentToolChosen),
};

const xtxmetalist_group k_xtxmetalist_table = {
    .header = {sizeof(xtxmetalist_group), 1},
    .newMetalist = XT_ENTRY(MetalistNew),
    .clear = XT_ENTRY(MetalistClear),
    .addText = XT_ENTRY(MetalistAddText),
    .addPicture = XT_ENTRY(MetalistAddPicture),
};

}  // namespace xthost
