// The state of one item: made from its description, read as a person would.
#include "host/DialogItems.h"

namespace xthost {

DialogItem::DialogItem(const ItemDescription& description)
    : id(description.id), kind(description.kind), bounds(description.bounds),
      label(description.label), align(description.align), state(description.state),
      picture(description.picture)
{
    // These three kinds show title, which starts as the label; shownText never goes back to label
    // for them.
    if (kind == ItemKind::pushButton || kind == ItemKind::radioButton || kind == ItemKind::checkBox)
        title = label;
    for (const auto& row : description.rows)
        rows.push_back({row.text, row.separator, true});
}

void DialogItem::noteChange(const char* operation, std::string detail)
{
    // The oldest half goes at once, so a change costs constant time on
    // average. A new window's items start with room for a few changes,
    // which is all most of them get.
    if (history.size() >= 2 * kHistory)
        history.erase(history.begin(), history.begin() + std::ptrdiff_t(kHistory));
    else if (history.capacity() == 0)
        history.reserve(4);
    history.push_back({operation, std::move(detail)});
}

std::string DialogItem::shownText() const
{
    switch (kind) {
    case ItemKind::staticText: {
        // Once entries are set they replace the label altogether: a list without text entries
        // shows an empty text, not the label.
        if (!shownEntries)
            return label;
        std::string text;
        for (const auto& entry : *shownEntries)
            if (entry.key == kXTMetalistContentKey && !entry.isPicture)
                text += entry.text;
        return text;
    }
    case ItemKind::pushButton:
    case ItemKind::radioButton:
    case ItemKind::checkBox: return title;
    case ItemKind::popUp:
        // A selection of -1, or one past the last row after the rows have changed, shows as an
        // empty text.
        if (selectedRow >= 0 && size_t(selectedRow) < rows.size())
            return rows[size_t(selectedRow)].text;
        return {};
    case ItemKind::pictureButton: return picture == 0 ? label : std::string();
    case ItemKind::imageItem:
    case ItemKind::userItem: return {};
    }
    return {};
}

// Joins the flags of the same entries shownText reads, so a flag set on one entry counts for the
// whole text: entries with flags 1 and 4 give 5.
SInt32 DialogItem::shownTextFlags() const
{
    SInt32 flags = 0;
    if (shownEntries)
        for (const auto& entry : *shownEntries)
            if (entry.key == kXTMetalistContentKey && !entry.isPicture)
                flags |= entry.flags;
    return flags;
}

std::string_view DialogItem::stateName() const
{
    switch (state) {
    case kXDItemHidden: return "hidden";
    case kXDItemDisabled: return "disabled";
    default: return "enabled";
    }
}

}  // namespace xthost
