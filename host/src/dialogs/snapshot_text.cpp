// The text rendering of a window.
#include <cstdio>

#include "dialogs/DialogText.h"
#include "host/DialogRuntime.h"
#include "host/DialogSnapshot.h"

namespace xthost {

// Names a message for people to read, with its number kept so that unknown ones, shown as "?", can
// still be identified.
std::string MessageName(SInt32 message)
{
    const char* role = nullptr;
    switch (message) {
    case kXDMsgDescribeWindow: role = "describe window"; break;
    case kXDMsgInitItems: role = "initialise items"; break;
    case kXDMsgOpened: role = "opened"; break;
    case kXDMsgItemEvent: role = "item event"; break;
    case kXDMsgWindowAttributes: role = "window attributes"; break;
    case kXDMsgDrawn: role = "drawn"; break;
    case kXDMsgCommandMoment: role = "command moment"; break;
    case kXDMsgClosing: role = "closing"; break;
    default: role = "?"; break;
    }
    char text[64];
    // Numbers from 0 to 255 are printed in decimal and all others as eight hex digits, so -1 reads
    // 0xFFFFFFFF.
    if (message >= 0 && message < 0x100)
        std::snprintf(text, sizeof text, "%d (%s)", int(message), role);
    else
        std::snprintf(text, sizeof text, "0x%08X (%s)", unsigned(message), role);
    return text;
}

// An unknown code gives nullopt and not a default, which leaves the choice to the caller; the PNG
// drawing falls back to plain 11.
std::optional<TextStyle> HostTextStyle(SInt32 code)
{
    switch (code) {
    case 0: return TextStyle{11, false};    // the window's font
    case 1: return TextStyle{13, false};    // system
    case 3: return TextStyle{11, false};    // small system
    case 5: return TextStyle{11, true};     // small emphasised
    case 12: return TextStyle{11, true};    // label
    case 264: return TextStyle{10, false};  // small value
    case 266: return TextStyle{10, true};   // small value emphasised
    default: return std::nullopt;
    }
}

std::string ColourText(const RGBColor& colour)
{
    // "%04X %04X %04X", written out: a window sets its colours many times
    // and formatting them is most of what each setting costs.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(14, ' ');
    std::size_t at = 0;
    for (unsigned short channel : {colour.red, colour.green, colour.blue}) {
        for (int shift = 12; shift >= 0; shift -= 4)
            text[at++] = kDigits[(channel >> shift) & 0xF];
        ++at;  // the space
    }
    return text;
}

std::string Quoted(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

// An enabled, selected "A", a separator and a disabled "B" give: rows: *"A" | - | "B" (disabled).
std::string Rows(const DialogItem& item)
{
    std::string out = "rows";
    if (item.rows.empty())
        return "no rows";
    for (size_t row = 0; row < item.rows.size(); ++row) {
        const ListRow& r = item.rows[row];
        out += row == 0 ? ": " : " | ";
        // The selection is an index from 0; a value that matches no row simply leaves all of them
        // without a star.
        if (SInt32(row) == item.selectedRow)
            out += "*";
        if (r.separator)
            out += "-";
        else
            out += Quoted(r.text);
        if (!r.enabled)
            out += " (disabled)";
    }
    return out;
}

// Begins with the item's state and adds the details that matter for its kind, each after a comma.
std::string Details(const DialogItem& item)
{
    std::string out(item.stateName());
    auto add = [&](const std::string& detail) { out += ", " + detail; };
    std::string shown = item.shownText();
    // The shown text already stands in the item's line, so the label appears only when it says
    // something else.
    if (!item.label.empty() && item.label != shown)
        add("label " + Quoted(item.label));
    switch (item.kind) {
    case ItemKind::staticText:
        // Prints the code itself and not the font it stands for, so codes with the same look, such
        // as 0 and 3, stay distinct.
        if (item.style)
            add("style " + std::to_string(*item.style));
        if (SInt32 flags = item.shownTextFlags(); flags != 0)
            add("flags " + std::to_string(flags));
        if (item.backColor)
            add("on " + ColourText(*item.backColor));
        break;
    case ItemKind::pushButton:
        if (item.buttonKind == kXDButtonDefault)
            add("default");
        if (item.buttonKind == kXDButtonCloses)
            add("closes");
        break;
    // As in the PNG, only the value 1 counts as set.
    case ItemKind::checkBox: add(item.value == 1 ? "[x]" : "[ ]"); break;
    case ItemKind::radioButton: add(item.value == 1 ? "(o)" : "( )"); break;
    case ItemKind::popUp: add(Rows(item)); break;
    case ItemKind::pictureButton:
        if (item.picture != 0)
            add("picture " + std::to_string(item.picture));
        if (item.pressed)
            add("pressed");
        break;
    case ItemKind::imageItem:
        if (item.picture != 0)
            add("picture " + std::to_string(item.picture));
        if (item.imageOptions & kXDImageClickable)
            add("clickable");
        break;
    case ItemKind::userItem: break;
    }
    return out;
}

}  // namespace

// Gives one line for the window and one for each item. Hidden items are listed too, unlike in the
// PNG, with their state in the details.
std::string RenderDialogText(const Dialog& dialog)
{
    const WindowDescription& description = dialog.description;
    int width = description.bounds.right - description.bounds.left;
    int height = description.bounds.bottom - description.bounds.top;
    std::string out = "window " + std::to_string(description.id) + " " + Quoted(description.title) +
                      " " + std::to_string(width) + " x " + std::to_string(height);
    // The description's attributes serve only when the window is gone; while it exists, its own
    // replace them.
    WindowAttributes attributes = description.attributes;
    if (dialog.window != nullptr)
        GetWindowAttributes(dialog.window, &attributes);
    if (attributes & kWindowCloseBoxAttribute)
        out += ", close box";
    if (attributes & kWindowResizableAttribute)
        out += ", resizable";
    if (dialog.phase == Dialog::Phase::closed)
        out += ", closed";
    out += "\n";
    for (const auto& item : dialog.items) {
        char head[40];
        // The id is padded to 5 places and the kind to 15, so the texts line up; the longest name
        // in the kind table has 14 characters. The copy into a string supplies the final zero that
        // %s needs and a string_view does not promise.
        std::snprintf(head, sizeof head, "%5d %-15s ", int(item.id),
                      std::string(ItemKindName(item.kind)).c_str());
        out += head + Quoted(item.shownText()) + "  " + Details(item) + "\n";
    }
    return out;
}

std::string ChangedLines(const std::string& before, const std::string& after)
{
    auto lines = [](const std::string& text) {
        std::vector<std::string_view> out;
        std::string_view rest = text;
        while (!rest.empty()) {
            size_t end = rest.find('\n');
            out.push_back(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
        return out;
    };
    std::vector<std::string_view> old = lines(before);
    std::vector<std::string_view> now = lines(after);
    std::string changed;
    for (size_t i = 0; i < now.size(); ++i)
        if (i >= old.size() || old[i] != now[i])
            (changed += now[i]) += "\n";
    return changed;
}

}  // namespace xthost
