// Operations on a window's controls: static texts, pop-ups, buttons, image
// items and picture buttons (groups xtxdctltxt, xtxdctllst, xtxdctlbtn,
// xtxdctlssi, xtxdctlpcb). Each changes the item's state in the dialog
// runtime and adds the change to the item's history.
#include "dialogs/DialogText.h"
#include "groups/DialogCalls.h"
#include "groups/GroupTables.h"

namespace xthost {

namespace {

using K = ItemKind;

std::string Args(std::initializer_list<long long> values)
{
    std::string out;
    for (long long value : values) {
        // Appended piece by piece: GCC 12 takes `const char* +
        // std::string&&` for an overlapping copy (-Wrestrict) when optimising.
        if (!out.empty())
            out += ' ';
        out += std::to_string(value);
    }
    return out;
}

// The first picture among the entries an item shows; 0 when none.
const XTMetalist::Entry* FirstPicture(const std::vector<XTMetalist::Entry>& entries)
{
    // The first match in entry order wins; text entries and pictures under other keys are passed
    // over. The pointer returned leads into the caller's vector, so it holds until that vector
    // changes.
    for (const auto& entry : entries)
        if (entry.key == kXTMetalistContentKey && entry.isPicture)
            return &entry;
    return nullptr;
}

// Gives an item a metalist of its own window; what the item shows is what
// the metalist holds now.
XTError GiveMetalist(Call& call, ItemTarget& target, XTMetalistRef metalist)
{
    if (call.workspace().dialogs().owner(metalist) != &target.dialog())
        return call.misuse("not a live metalist of this window");
    DialogItem& item = target.item();
    item.metalist = metalist;
    item.shownEntries = metalist->entries;
    std::string detail;
    if (item.kind == K::staticText) {
        detail = "text " + Quoted(item.shownText());
        if (SInt32 flags = item.shownTextFlags())
            detail += " flags " + std::to_string(flags);
    } else {
        const XTMetalist::Entry* picture = FirstPicture(metalist->entries);
        item.picture = picture != nullptr ? picture->picture : 0;
        item.pictureSet = picture != nullptr ? picture->resourceSet : 0;
        detail = "picture " + std::to_string(item.picture);
    }
    target.changed(detail);
    return noErr;
}

// ---------------------------------------------------------------------------
// xtxdctltxt

XTError TextSetStyle(Call& call, SInt32 itemID, SInt32 style)
{
    ItemTarget target(call, itemID, {K::staticText}, [&] { return Args({itemID, style}); });
    if (!target)
        return paramErr;
    if (!HostTextStyle(style))
        return call.misuse("unknown text style " + std::to_string(style));
    target.item().style = style;
    target.changed("style " + std::to_string(style));
    return noErr;
}

XTError TextSetBackColor(Call& call, SInt32 itemID, const RGBColor* colour)
{
    ItemTarget target(call, itemID, {K::staticText}, [&] {
        return std::to_string(itemID) + " " + (colour ? ColourText(*colour) : "null");
    });
    if (!target)
        return paramErr;
    if (colour == nullptr)
        return call.misuse("null colour");
    target.item().backColor = *colour;
    target.changed("back colour " + ColourText(*colour));
    return noErr;
}

XTError TextGetMetalist(Call& call, SInt32 itemID, XTMetalistRef* metalist)
{
    if (metalist != nullptr)
        *metalist = nullptr;
    ItemTarget target(call, itemID, {K::staticText, K::imageItem},
                      [&] { return std::to_string(itemID); });
    if (!target)
        return paramErr;
    if (metalist == nullptr)
        return call.misuse("null output");
    *metalist = target.item().metalist;
    return noErr;
}

XTError TextSetMetalist(Call& call, SInt32 itemID, XTMetalistRef metalist)
{
    ItemTarget target(call, itemID, {K::staticText, K::imageItem},
                      [&] { return std::to_string(itemID); });
    return target ? GiveMetalist(call, target, metalist) : paramErr;
}

// The item shows the text as one entry of its own, as a metalist with one
// text entry would show it, without flags.
XTError TextSetTextPString(Call& call, SInt32 itemID, ConstStr255Param text)
{
    ItemTarget target(call, itemID, {K::staticText}, [&] { return std::to_string(itemID); });
    if (!target)
        return paramErr;
    std::optional<std::string> utf8 = target.text(text);
    if (!utf8)
        return paramErr;
    XTMetalist::Entry entry;
    entry.key = kXTMetalistContentKey;
    entry.textType = kXTMetalistHostText;
    entry.text = *utf8;
    target.item().shownEntries = std::vector<XTMetalist::Entry>{entry};
    target.changed("text " + Quoted(*utf8));
    return noErr;
}

// ---------------------------------------------------------------------------
// xtxdctllst

// The row index an insertion at `position` makes, or -1 for a bad position.
SInt32 InsertionIndex(const DialogItem& item, SInt32 position)
{
    // With 3 rows, the append constant gives 3, the top constant gives 0, position 3 gives 3, and
    // positions 4 and -1 give -1. The two constants are negative, so they can't be mistaken for a
    // row and have to be handled before the range test.
    SInt32 count = SInt32(item.rows.size());
    if (position == kXDListAppend)
        return count;
    if (position == kXDListAtTop)
        return 0;
    // A position equal to the count is allowed and means the same as append, which also makes 0
    // valid for an empty pop-up.
    return position >= 0 && position <= count ? position : -1;
}

// The sign is tested first because a negative row cast to size_t would become a huge number. Row
// -1, which stands for no selection elsewhere, is not a row here, and an empty pop-up has none.
bool HasRow(const DialogItem& item, SInt32 row)
{
    return row >= 0 && size_t(row) < item.rows.size();
}

// Builds the shared refusal text, for example "pop-up 7 has no row 3 (it has 3)", where the valid
// rows would be 0 to 2.
std::string NoRow(const DialogItem& item, SInt32 row)
{
    return "pop-up " + std::to_string(item.id) + " has no row " + std::to_string(row) +
           " (it has " + std::to_string(item.rows.size()) + ")";
}

XTError ListSetOptions(Call& call, SInt32 itemID, SInt32 menuWidth, UInt32 options, UInt32 reserved)
{
    ItemTarget target(call, itemID, {K::popUp}, [&] {
        return Args({itemID, menuWidth}) + " " + HexWord(options) + " " + std::to_string(reserved);
    });
    if (!target)
        return paramErr;
    if (reserved != 0)
        return call.misuse("reserved must be 0");
    target.item().menuWidth = menuWidth;
    target.item().listOptions = options;
    target.changed("menu width " + std::to_string(menuWidth) + " options " + HexWord(options));
    return noErr;
}

XTError ListSetMenu(Call& call, SInt32 itemID, XTResSpecRef resourceSet, SInt32 menuID)
{
    ItemTarget target(call, itemID, {K::popUp}, [&] {
        return Args({itemID, resourceSet, menuID});
    });
    if (!target)
        return paramErr;
    const MenuDescription* menu = call.services().resources().menu(
        resourceSet == 0 ? target.dialog().resourceSet : resourceSet, menuID);
    if (menu == nullptr)
        return XTError(resNotFound);
    DialogItem& item = target.item();
    item.rows.clear();
    for (const auto& row : menu->rows)
        item.rows.push_back({row.text, row.separator, true});
    item.selectedRow = -1;
    target.changed("rows of menu " + std::to_string(menuID) + " (" +
                   std::to_string(item.rows.size()) + ")");
    return noErr;
}

XTError InsertListRow(Call& call, SInt32 itemID, SInt32 position, bool separator, SInt32* rowOut,
                      UInt32 reserved)
{
    if (rowOut != nullptr)
        *rowOut = -1;
    ItemTarget target(call, itemID, {K::popUp}, [&] { return Args({itemID, position}); });
    if (!target)
        return paramErr;
    if (reserved != 0)
        return call.misuse("reserved must be 0");
    DialogItem& item = target.item();
    SInt32 index = InsertionIndex(item, position);
    if (index < 0)
        return call.misuse("position " + std::to_string(position) + " (a row from 0 to " +
                           std::to_string(item.rows.size()) + ", -2 top, -3 append)");
    item.rows.insert(item.rows.begin() + index, ListRow{{}, separator, true});
    if (item.selectedRow >= index)
        ++item.selectedRow;
    if (rowOut != nullptr)
        *rowOut = index;
    target.changed((separator ? "separator at row " : "row inserted at ") + std::to_string(index));
    return noErr;
}

XTError ListInsertRow(Call& call, SInt32 itemID, SInt32 position, SInt32* row)
{
    return InsertListRow(call, itemID, position, false, row, 0);
}

XTError ListInsertSeparator(Call& call, SInt32 itemID, SInt32 position, UInt32 reserved)
{
    return InsertListRow(call, itemID, position, true, nullptr, reserved);
}

XTError ListDeleteRow(Call& call, SInt32 itemID, SInt32 row)
{
    ItemTarget target(call, itemID, {K::popUp}, [&] { return Args({itemID, row}); });
    if (!target)
        return paramErr;
    DialogItem& item = target.item();
    if (!HasRow(item, row))
        return call.misuse(NoRow(item, row));
    item.rows.erase(item.rows.begin() + row);
    if (item.selectedRow == row)
        item.selectedRow = -1;
    else if (item.selectedRow > row)
        --item.selectedRow;
    target.changed("row " + std::to_string(row) + " deleted");
    return noErr;
}

// Both forms of the row text; `Text` is a host string or a length-prefixed
// string.
template <class Text>
XTError SetRowText(Call& call, SInt32 itemID, SInt32 row, Text text)
{
    ItemTarget target(call, itemID, {K::popUp}, [&] { return Args({itemID, row}); });
    if (!target)
        return paramErr;
    DialogItem& item = target.item();
    if (!HasRow(item, row))
        return call.misuse(NoRow(item, row));
    if (item.rows[size_t(row)].separator)
        return call.misuse("row " + std::to_string(row) + " is a separator");
    std::optional<std::string> utf8 = target.text(text);
    if (!utf8)
        return paramErr;
    item.rows[size_t(row)].text = *utf8;
    target.changed("row " + std::to_string(row) + " text " + Quoted(*utf8));
    return noErr;
}

XTError ListSetRowText(Call& call, SInt32 itemID, SInt32 row, QXStringRef text)
{
    return SetRowText(call, itemID, row, text);
}

XTError ListSetRowTextPString(Call& call, SInt32 itemID, SInt32 row, ConstStr255Param text)
{
    return SetRowText(call, itemID, row, text);
}

XTError ListSetRowEnabled(Call& call, SInt32 itemID, SInt32 row, Boolean enabled)
{
    ItemTarget target(call, itemID, {K::popUp}, [&] { return Args({itemID, row, enabled}); });
    if (!target)
        return paramErr;
    DialogItem& item = target.item();
    if (!HasRow(item, row))
        return call.misuse(NoRow(item, row));
    item.rows[size_t(row)].enabled = enabled != 0;
    target.changed("row " + std::to_string(row) + (enabled ? " enabled" : " disabled"));
    return noErr;
}

XTError ListGetRowCount(Call& call, SInt32 itemID, SInt32* count)
{
    if (count != nullptr)
        *count = 0;
    ItemTarget target(call, itemID, {K::popUp}, [&] { return std::to_string(itemID); });
    if (!target)
        return paramErr;
    if (count == nullptr)
        return call.misuse("null output");
    *count = SInt32(target.item().rows.size());
    return noErr;
}

XTError ListGetSelectedRow(Call& call, SInt32 itemID, SInt32* row)
{
    if (row != nullptr)
        *row = -1;
    ItemTarget target(call, itemID, {K::popUp}, [&] { return std::to_string(itemID); });
    if (!target)
        return paramErr;
    if (row == nullptr)
        return call.misuse("null output");
    *row = target.item().selectedRow;
    return noErr;
}

XTError ListSetSelectedRow(Call& call, SInt32 itemID, SInt32 row)
{
    ItemTarget target(call, itemID, {K::popUp}, [&] { return Args({itemID, row}); });
    if (!target)
        return paramErr;
    DialogItem& item = target.item();
    if (row != -1 && !HasRow(item, row))
        return call.misuse(NoRow(item, row));
    if (row != -1 && item.rows[size_t(row)].separator)
        return call.misuse("row " + std::to_string(row) + " is a separator");
    item.selectedRow = row;
    target.changed("chosen row " + std::to_string(row));
    return noErr;
}

XTError ListSetRedraw(Call& call, SInt32 itemID, Boolean redraw)
{
    ItemTarget target(call, itemID, {K::popUp}, [&] { return Args({itemID, redraw}); });
    if (!target)
        return paramErr;
    target.item().redraw = redraw != 0;
    target.changed(redraw ? "drawing resumed" : "drawing suspended");
    return noErr;
}

// ---------------------------------------------------------------------------
// xtxdctlbtn

XTError ButtonSetOptions(Call& call, SInt32 itemID, SInt32 look, SInt32 kind)
{
    ItemTarget target(call, itemID, {K::pushButton}, [&] { return Args({itemID, look, kind}); });
    if (!target)
        return paramErr;
    if (look != kXDButtonRounded && look != kXDButtonBevel)
        return call.misuse("look " + std::to_string(look) + " (0 rounded, 2 bevel)");
    if (kind != kXDButtonPlain && kind != kXDButtonDefault && kind != kXDButtonCloses)
        return call.misuse("kind " + std::to_string(kind) + " (0 plain, 1 default, 2 closes)");
    // A window has one default button, the one Return presses: the button
    // made the default last takes that role from the one before it, as a
    // dialog's default item does.
    if (kind == kXDButtonDefault)
        for (DialogItem& other : target.dialog().items)
            if (&other != &target.item() && other.kind == K::pushButton &&
                other.buttonKind == kXDButtonDefault) {
                other.buttonKind = kXDButtonPlain;
                other.noteChange(call.name(),
                                 "no longer the default: item " + std::to_string(itemID) + " is");
            }
    target.item().look = look;
    target.item().buttonKind = kind;
    target.changed("look " + std::to_string(look) + " kind " + std::to_string(kind));
    return noErr;
}

template <class Text>
XTError SetTitle(Call& call, SInt32 itemID, Text title)
{
    ItemTarget target(call, itemID, {K::pushButton, K::radioButton, K::checkBox},
                      [&] { return std::to_string(itemID); });
    if (!target)
        return paramErr;
    std::optional<std::string> utf8 = target.text(title);
    if (!utf8)
        return paramErr;
    target.item().title = *utf8;
    target.changed("title " + Quoted(*utf8));
    return noErr;
}

XTError ButtonSetTitle(Call& call, SInt32 itemID, QXStringRef title)
{
    return SetTitle(call, itemID, title);
}

XTError ButtonSetTitlePString(Call& call, SInt32 itemID, ConstStr255Param title)
{
    return SetTitle(call, itemID, title);
}

XTError ButtonGroupRadios(Call& call, SInt32 first, SInt32 last, SInt32 group)
{
    ItemTarget target(call, first, {K::radioButton}, [&] { return Args({first, last, group}); });
    if (!target)
        return paramErr;
    if (group == 0 || last < first)
        return call.misuse("a group is not 0 and runs from its first item to its last");
    Dialog& dialog = target.dialog();
    DialogItem* lastItem = dialog.item(last);
    if (lastItem == nullptr || lastItem->kind != K::radioButton)
        return call.misuse("item " + std::to_string(last) + " is not a radio button");
    for (const auto& item : dialog.items)
        if (item.id >= first && item.id <= last && item.kind != K::radioButton)
            return call.misuse("item " + std::to_string(item.id) +
                               " between them is not a radio button");
    for (auto& item : dialog.items)
        if (item.id >= first && item.id <= last) {
            item.radioGroup = group;
            item.noteChange(call.name(), "group " + std::to_string(group));
        }
    return noErr;
}

// Turns `item` on and the other radio buttons of its group off.
void TurnOn(Dialog& dialog, DialogItem& item, const char* operation)
{
    // The dialog switches the buttons and returns the others that it affected. Their "off" entries
    // name the item that caused the change, which keeps each item's history readable by itself.
    for (DialogItem* other : dialog.turnOnRadio(item))
        other->noteChange(operation, "off (item " + std::to_string(item.id) + " on)");
    item.noteChange(operation, "on");
}

XTError ButtonSelectRadio(Call& call, SInt32 itemID)
{
    ItemTarget target(call, itemID, {K::radioButton}, [&] { return std::to_string(itemID); });
    if (!target)
        return paramErr;
    TurnOn(target.dialog(), target.item(), call.name());
    return noErr;
}

XTError ButtonGetValue(Call& call, SInt32 itemID, SInt32* value)
{
    if (value != nullptr)
        *value = 0;
    ItemTarget target(call, itemID, {K::checkBox, K::radioButton},
                      [&] { return std::to_string(itemID); });
    if (!target)
        return paramErr;
    if (value == nullptr)
        return call.misuse("null output");
    *value = target.item().value;
    return noErr;
}

XTError ButtonSetValue(Call& call, SInt32 itemID, SInt32 value)
{
    ItemTarget target(call, itemID, {K::checkBox, K::radioButton}, [&] {
        return Args({itemID, value});
    });
    if (!target)
        return paramErr;
    if (value != 0 && value != 1)
        return call.misuse("value " + std::to_string(value) + " (0 off, 1 on)");
    if (target.item().kind == K::radioButton && value == 1) {
        TurnOn(target.dialog(), target.item(), call.name());
        return noErr;
    }
    target.item().value = value;
    target.changed("value " + std::to_string(value));
    return noErr;
}

XTError ButtonSetCheckBoxOptions(Call& call, SInt32 itemID, SInt32 options)
{
    ItemTarget target(call, itemID, {K::checkBox}, [&] { return Args({itemID, options}); });
    if (!target)
        return paramErr;
    target.item().checkBoxOptions = options;
    target.changed("options " + std::to_string(options));
    return noErr;
}

// ---------------------------------------------------------------------------
// xtxdctlssi

XTError ImageItemSetOptions(Call& call, SInt32 itemID, UInt32 options, UInt32 reserved1,
                            UInt32 reserved2)
{
    ItemTarget target(call, itemID, {K::imageItem}, [&] {
        return std::to_string(itemID) + " " + std::to_string(options) + " " +
               Args({reserved1, reserved2});
    });
    if (!target)
        return paramErr;
    if (reserved1 != 0 || reserved2 != 0)
        return call.misuse("reserved arguments must be 0");
    target.item().imageOptions = options;
    target.changed("options " + std::to_string(options));
    return noErr;
}

// ---------------------------------------------------------------------------
// xtxdctlpcb

XTError PictureButtonSetOptions(Call& call, SInt32 itemID, XTResSpecRef resourceSet, UInt32 options,
                                UInt32 reserved)
{
    ItemTarget target(call, itemID, {K::pictureButton}, [&] {
        return Args({itemID, resourceSet}) + " " + HexWord(options) + " " +
               std::to_string(reserved);
    });
    if (!target)
        return paramErr;
    if (reserved != 0)
        return call.misuse("reserved must be 0");
    target.item().pictureOptions = options;
    if (target.item().metalist == nullptr)
        target.item().pictureSet = resourceSet;
    target.changed("options " + HexWord(options));
    return noErr;
}

XTError PictureButtonGetMetalist(Call& call, SInt32 itemID, XTMetalistRef* metalist, SInt32 face)
{
    if (metalist != nullptr)
        *metalist = nullptr;
    ItemTarget target(call, itemID, {K::pictureButton}, [&] { return Args({itemID, face}); });
    if (!target)
        return paramErr;
    if (metalist == nullptr || face != 0)
        return call.misuse("needs an output and face 0");
    *metalist = target.item().metalist;
    return noErr;
}

XTError PictureButtonSetMetalist(Call& call, SInt32 itemID, XTMetalistRef metalist, SInt32 face)
{
    ItemTarget target(call, itemID, {K::pictureButton}, [&] { return Args({itemID, face}); });
    if (!target)
        return paramErr;
    if (face != 0)
        return call.misuse("face " + std::to_string(face) + " (only 0)");
    return GiveMetalist(call, target, metalist);
}

}  // namespace

// The first header value is the table's size in bytes, which CopyFunctionGroup compares with the
// size a caller asks for. Designated initialisers must follow the order in which the struct
// declares its members, and a member left out here would be null.
const xtxdctltxt_group k_xtxdctltxt_table = {
    .header = {sizeof(xtxdctltxt_group), 1},
    .setStyle = XT_ENTRY(TextSetStyle),
    .setBackColor = XT_ENTRY(TextSetBackColor),
    .getMetalist = XT_ENTRY(TextGetMetalist),
    .setMetalist = XT_ENTRY(TextSetMetalist),
    .setTextPString = XT_ENTRY(TextSetTextPString),
};

// The two text forms have separate slots although they share SetRowText, since a caller picks the
// slot by the kind of string it holds.
const xtxdctllst_group k_xtxdctllst_table = {
    .header = {sizeof(xtxdctllst_group), 1},
    .setOptions = XT_ENTRY(ListSetOptions),
    .setMenu = XT_ENTRY(ListSetMenu),
    .insertRow = XT_ENTRY(ListInsertRow),
    .insertSeparator = XT_ENTRY(ListInsertSeparator),
    .deleteRow = XT_ENTRY(ListDeleteRow),
    .setRowText = XT_ENTRY(ListSetRowText),
    .setRowEnabled = XT_ENTRY(ListSetRowEnabled),
    .getRowCount = XT_ENTRY(ListGetRowCount),
    .getSelectedRow = XT_ENTRY(ListGetSelectedRow),
    .setSelectedRow = XT_ENTRY(ListSetSelectedRow),
    .setRedraw = XT_ENTRY(ListSetRedraw),
    .setRowTextPString = XT_ENTRY(ListSetRowTextPString),
};

// Radio buttons and check boxes share the value slots; each function's list of kinds decides which
// items it accepts.
const xtxdctlbtn_group k_xtxdctlbtn_table = {
    .header = {sizeof(xtxdctlbtn_group), 1},
    .setOptions = XT_ENTRY(ButtonSetOptions),
    .setTitle = XT_ENTRY(ButtonSetTitle),
    .groupRadios = XT_ENTRY(ButtonGroupRadios),
    .selectRadio = XT_ENTRY(ButtonSelectRadio),
    .getValue = XT_ENTRY(ButtonGetValue),
    .setValue = XT_ENTRY(ButtonSetValue),
    .setCheckBoxOptions = XT_ENTRY(ButtonSetCheckBoxOptions),
    .setTitlePString = XT_ENTRY(ButtonSetTitlePString),
};

const xtxdctlssi_group k_xtxdctlssi_table = {
    .header = {sizeof(xtxdctlssi_group), 1},
    .setOptions = XT_ENTRY(ImageItemSetOptions),
};

// Its setMetalist ends in the same GiveMetalist as the static text one, but takes a face as well,
// so the two entries can't be exchanged.
const xtxdctlpcb_group k_xtxdctlpcb_table = {
    .header = {sizeof(xtxdctlpcb_group), 1},
    .setOptions = XT_ENTRY(PictureButtonSetOptions),
    .getMetalist = XT_ENTRY(PictureButtonGetMetalist),
    .setMetalist = XT_ENTRY(PictureButtonSetMetalist),
};

}  // namespace xthost
