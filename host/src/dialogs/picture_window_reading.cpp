// Reading the plug-in's picture window (host/PictureWindowReading.h).
#include "host/PictureWindowReading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "host/Host.h"
#include "host/ResourceSets.h"

#include <Resources.h>
#include <platform/MacRoman.h>

namespace xthost {

namespace {

// The rows of the picture window: the item that labels a value and the
// item that shows it, by the ids of the plug-in's window description.
struct RowItems {
    SInt32 label;
    SInt32 value;
    const char* key;
    bool pictureFact = true;
};
constexpr RowItems kRows[] = {
    {18, 19, "fileName"},      {5, 4, "path"},         {29, 30, "format"},
    {21, 22, "fileSize"},      {23, 24, "dimensions"}, {36, 35, "units", false},
    {37, 38, "scale"},         {25, 26, "colourMode"}, {27, 28, "resolution"},
    {39, 40, "colourProfile"}, {7, 8, "modified"},     {9, 10, "kind"},
    {11, 31, "application"},
};
constexpr SInt32 kPathPopUp = 4;
constexpr SInt32 kPreviewItem = 17;
constexpr SInt32 kCounterItem = 43;
constexpr SInt32 kStepForwardItem = 41;  // the position counter grows

// The plug-in's string list, and its entries that name colour modes.
constexpr SInt32 kStringList = 23333;
struct ColourModeEntry {
    SInt32 entry;
    const char* keyword;
};
constexpr ColourModeEntry kColourModes[] = {
    {34, "oneBit"},  {35, "grey"}, {36, "duotone"},      {37, "lab"},   {38, "rgb"},
    {39, "indexed"}, {40, "cmyk"}, {41, "multichannel"}, {31, "other"}, {6, "other"},
};
// The string entry of the dpi suffix, and the text that sets the effective
// resolution apart in the resolution row.
constexpr SInt32 kDpiEntry = 42;
constexpr std::string_view kEffective = " (Effective: ";

struct FormatName {
    OSType type;
    const char* keyword;
};
constexpr FormatName kFormats[] = {
    {FOUR_CHAR_CODE("TIFF"), "tiff"},    {FOUR_CHAR_CODE("EPSF"), "eps"},
    {FOUR_CHAR_CODE("JPEG"), "jpeg"},    {FOUR_CHAR_CODE("8BPS"), "photoshop"},
    {FOUR_CHAR_CODE("PNGf"), "png"},     {FOUR_CHAR_CODE("GIFf"), "gif"},
    {FOUR_CHAR_CODE("PICT"), "pict"},    {FOUR_CHAR_CODE("..CT"), "scitexCT"},
    {FOUR_CHAR_CODE("pcd!"), "photoCD"},
};

const std::vector<const char*> kValueKeys = {
    "posixPath",
    "fileType",
    "format",
    "bytes",
    "widthPoints",
    "heightPoints",
    "widthPixels",
    "heightPixels",
    "scaleHorizontal",
    "scaleVertical",
    "colourMode",
    "resolution",
    "effectiveResolution",
    "effectiveHorizontal",
    "effectiveVertical",
    "colourProfile",
    "modified",
    "linkStatus",
};

std::string Label(const DialogSession& window, SInt32 item)
{
    std::string label = window.text(item);
    while (!label.empty() && (label.back() == ':' || label.back() == ' '))
        label.pop_back();
    return label;
}

// The path pop-up lists the file and each folder above it, the file first;
// read from the last row up, the rows spell the path.
std::string PathRows(const DialogSession& window)
{
    const DialogItem* popUp = window.item(kPathPopUp);
    std::string path;
    if (popUp == nullptr)
        return path;
    for (auto row = popUp->rows.rbegin(); row != popUp->rows.rend(); ++row) {
        if (row->separator)
            continue;
        if (!path.empty())
            path += ":";
        path += row->text;
    }
    return path;
}

std::string FourCharacters(OSType code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((code >> shift) & 0xFF);
    return text;
}

// The whole number a text starts with, after blanks.
std::optional<double> LeadingNumber(std::string_view text)
{
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos || text[at] < '0' || text[at] > '9')
        return std::nullopt;
    double number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        number = number * 10 + (text[at] - '0');
    return number;
}

// The two numbers of the resolution row: "300 dpi (Effective: 150 dpi)".
// Each is a number only when followed by the plug-in's dpi suffix.
void ResolutionNumbers(std::string_view row, const std::string& dpi, std::optional<double>* own,
                       std::optional<double>* effective)
{
    std::size_t split = row.find(kEffective);
    std::string_view first = row.substr(0, split);
    auto number = [&dpi](std::string_view part) -> std::optional<double> {
        if (dpi.empty() || part.size() < dpi.size() || part.substr(part.size() - dpi.size()) != dpi)
            return std::nullopt;
        return LeadingNumber(part.substr(0, part.size() - dpi.size()));
    };
    *own = number(first);
    if (split != std::string_view::npos) {
        std::string_view rest = row.substr(split + kEffective.size());
        if (!rest.empty() && rest.back() == ')')
            *effective = number(rest.substr(0, rest.size() - 1));
    }
}

const char* LinkStatusKeyword(const Picture& picture)
{
    if (picture.linkStatus() == kLinkStatusNoFileOnDisk)
        return "noFileOnDisk";
    switch (picture.currentKind()) {
    case kPictureKindMissing: return "missing";
    case kPictureKindModified: return "modified";
    case kPictureKindWrongType: return "wrongType";
    case kPictureKindMoved: return "moved";
    default: break;
    }
    if (!picture.linked)
        return "unlinked";
    if (!picture.fileAvailable())
        return "unavailable";
    return picture.currentKind() == kPictureKindOK ? "ok" : "other";
}

double Points(Fixed from, Fixed to) { return (double(to) - double(from)) / 65536.0; }
double Percent(Fixed scale) { return double(scale) * 100.0 / 65536.0; }

class ValueList {
public:
    void number(const char* key, std::optional<double> number)
    {
        values_.push_back({key, {}});
        if (number)
            values_.back().value = *number;
    }
    void text(const char* key, std::optional<std::string> text)
    {
        values_.push_back({key, {}});
        if (text)
            values_.back().value = std::move(*text);
    }
    std::vector<PictureValue> take() { return std::move(values_); }

private:
    std::vector<PictureValue> values_;
};

std::vector<PictureValue> ReadValues(const PictureWindowReading& reading, const Picture* picture,
                                     const std::string& dpi,
                                     const std::map<std::string, const char*>& colourModes)
{
    auto shows = [&reading](const char* key) {
        const PictureWindowRow* row = reading.row(key);
        return row != nullptr && !RowShowsNoValue(row->text);
    };
    auto when = [](bool condition, auto value) -> std::optional<decltype(value)> {
        if (condition)
            return value;
        return std::nullopt;
    };
    ValueList values;
    const bool onDisk = picture != nullptr && picture->hasFileOnDisk();
    values.text("posixPath", when(onDisk && shows("path"), onDisk ? picture->file.string() : ""));
    // The format row comes from the host's file type, or from the Finder
    // info when the host's is 0.
    OSType type = picture == nullptr ? 0 : picture->fileType();
    if (picture != nullptr && type == 0)
        type = picture->finderInfo.fdType;
    if (picture != nullptr && !onDisk)
        type = kPICTType;  // the plug-in names a picture without a file so
    std::optional<std::string> format;
    if (type != 0 && shows("format")) {
        format = FourCharacters(type);
        for (const FormatName& name : kFormats)
            if (name.type == type)
                format = name.keyword;
    }
    values.text("fileType", when(type != 0 && shows("format"), FourCharacters(type)));
    values.text("format", format);
    values.number("bytes",
                  when(onDisk && shows("fileSize"), onDisk ? double(picture->dataSize) : 0.0));

    std::optional<double> width, height, pixelsAcross, pixelsDown;
    if (picture != nullptr && shows("dimensions")) {
        if (onDisk) {
            const FixedRect& b = picture->imported.bounds;
            width = Points(b.left, b.right);
            height = Points(b.top, b.bottom);
        } else {  // the picture rectangle of the box record, in whole points
            Rect rect = picture->pictureRect();
            width = double(rect.right - rect.left);
            height = double(rect.bottom - rect.top);
        }
        if (onDisk && picture->importedOK && picture->imported.pixelWidth > 0) {
            pixelsAcross = double(picture->imported.pixelWidth);
            pixelsDown = double(picture->imported.pixelHeight);
        }
    }
    values.number("widthPoints", width);
    values.number("heightPoints", height);
    values.number("widthPixels", pixelsAcross);
    values.number("heightPixels", pixelsDown);

    std::optional<double> across, down;
    if (picture != nullptr && shows("scale")) {
        across = Percent(picture->horizontalScale);
        down = Percent(picture->verticalScale);
    }
    values.number("scaleHorizontal", across);
    values.number("scaleVertical", down);

    std::optional<std::string> mode;
    if (const PictureWindowRow* row = reading.row("colourMode");
        row && !RowShowsNoValue(row->text)) {
        auto found = colourModes.find(row->text);
        mode = found == colourModes.end() ? "other" : found->second;
    }
    values.text("colourMode", mode);

    std::optional<double> resolution, effective, effectiveAcross, effectiveDown;
    if (const PictureWindowRow* row = reading.row("resolution"))
        ResolutionNumbers(row->text, dpi, &resolution, &effective);
    // The window gives the effective resolution at the larger of the two
    // scales, the axis along which the picture is stretched most; along the
    // other axis it is as much higher as that axis's scale is smaller.
    if (effective && across && down && *across > 0 && *down > 0) {
        double larger = std::max(*across, *down);
        effectiveAcross = *effective * larger / *across;
        effectiveDown = *effective * larger / *down;
    }
    values.number("resolution", resolution);
    values.number("effectiveResolution", effective);
    values.number("effectiveHorizontal", effectiveAcross);
    values.number("effectiveVertical", effectiveDown);

    const PictureWindowRow* profile = reading.row("colourProfile");
    values.text("colourProfile", when(profile != nullptr && !RowShowsNoValue(profile->text),
                                      profile != nullptr ? profile->text : std::string()));
    std::optional<std::string> modified;
    if (onDisk && shows("modified") && picture->modificationTime &&
        !picture->modificationDateOutOfRange) {
        std::int64_t ns = *picture->modificationTime;
        std::int64_t seconds = ns / 1000000000 - (ns % 1000000000 < 0 ? 1 : 0);
        modified = LocalISO8601(seconds);
    }
    values.text("modified", modified);
    values.text("linkStatus",
                when(picture != nullptr, picture != nullptr ? LinkStatusKeyword(*picture) : ""));
    return values.take();
}

// The position of the plug-in's own item in the Style menu, 0 when it put
// none there.
MenuItemIndex PluginStyleItem(Host& host)
{
    MenuRef menu = host.services().menus().menu(kPictureStyleMenuID);
    for (MenuItemIndex item = 1; menu != nullptr && item <= CountMenuItems(menu); ++item) {
        MenuCommand command = 0;
        if (!IsMenuItemSeparator(menu, item) &&
            GetMenuItemCommandID(menu, item, &command) == noErr &&
            host.services().menus().isPluginItemID(command))
            return item;
    }
    return 0;
}

// A resolution as a person writes it: whole numbers in full, others with
// a few digits.
std::string Dpi(double resolution)
{
    char text[64];
    if (resolution == std::floor(resolution) && std::fabs(resolution) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", resolution);
    else
        std::snprintf(text, sizeof text, "%.4g", resolution);
    return text;
}

// Longer than any double-click interval: clicks this far apart are two
// single clicks.
constexpr UInt32 kClicksApart = 3600;

}  // namespace

std::string WhySelectedPictureHasNoSize(Host& host)
{
    const Document* front = host.workspace().documents().current();
    const Box* box = front == nullptr ? nullptr : front->findBox(front->selectedBox());
    if (box == nullptr || !box->picture)
        return {};
    const Rect rect = box->picture->pictureRect();
    if (rect.top != 0 || rect.left != 0 || rect.bottom != 0 || rect.right != 0)
        return {};
    const ImportedPicture& imported = box->picture->imported;
    if (imported.pixelWidth == 0 && imported.pixelHeight == 0)
        return "the picture has no size";
    return "the picture has no size at its stated resolution (" +
           std::to_string(imported.pixelWidth) + " x " + std::to_string(imported.pixelHeight) +
           " pixels at " + Dpi(imported.horizontalResolution) + " x " +
           Dpi(imported.verticalResolution) + " dpi)";
}

// Asks the plug-in to open its window for the selected box, as a
// user of the host's generation would: from the plug-in's item of the Style
// menu, or in generation 7, whose build adds no menu item, by a double-click
// on the box with the content tool (after a pause, so the clicks made for
// the file before count for nothing). Empty when it was asked, else why
// not; *fatal when no other file can fare better.
std::string OpenPictureWindow(Host& host, bool* fatal)
{
    if (host.options().generation <= 7) {
        const Document* front = host.workspace().documents().current();
        std::optional<Point> centre =
            front == nullptr ? std::nullopt
                             : host.workspace().screen().boxCentre(front->selectedBox());
        if (!centre) {
            const std::string noSize = WhySelectedPictureHasNoSize(host);
            return "the picture's box cannot be double-clicked" +
                   (noSize.empty() ? "" : ": " + noSize);
        }
        host.workspace().screen().setToolMode(kXTToolContent);
        host.workspace().screen().wait(kClicksApart);
        host.workspace().screen().mouseDown(*centre, 0);
        host.workspace().screen().wait(kDoubleClickPause);
        host.workspace().screen().mouseDown(*centre, 0);
        return {};
    }
    host.updateMenus();
    MenuItemIndex item = PluginStyleItem(host);
    MenuRef style = host.services().menus().menu(kPictureStyleMenuID);
    if (item == 0) {
        *fatal = true;
        return "the plug-in put no item into the Style menu";
    }
    if (!IsMenuItemEnabled(style, item)) {
        // The plug-in enables its item only for a picture that has a size.
        const std::string noSize = WhySelectedPictureHasNoSize(host);
        return "the plug-in's item is disabled for it" + (noSize.empty() ? "" : ": " + noSize);
    }
    host.performMenuCommand((SInt32(kPictureStyleMenuID) << 16) | item);
    return {};
}

bool StepToNextPictureBox(DialogSession& window) { return bool(window.click(kStepForwardItem)); }

const PictureWindowRow* PictureWindowReading::row(std::string_view key) const
{
    for (const PictureWindowRow& row : rows)
        if (key == row.key)
            return &row;
    return nullptr;
}

const PictureValue* PictureWindowReading::value(std::string_view key) const
{
    for (const PictureValue& value : values)
        if (key == value.key)
            return &value;
    return nullptr;
}

std::optional<double> PictureWindowReading::number(std::string_view key) const
{
    const PictureValue* found = value(key);
    if (found == nullptr || found->number() == nullptr)
        return std::nullopt;
    return *found->number();
}

std::optional<std::string> PictureWindowReading::keyword(std::string_view key) const
{
    const PictureValue* found = value(key);
    if (found == nullptr || found->text() == nullptr)
        return std::nullopt;
    return *found->text();
}

const std::vector<const char*>& PictureValueKeys() { return kValueKeys; }

const std::vector<const char*>& PictureRowKeys()
{
    static const std::vector<const char*> keys = [] {
        std::vector<const char*> facts;
        for (const RowItems& row : kRows)
            if (row.pictureFact)
                facts.push_back(row.key);
        return facts;
    }();
    return keys;
}

bool RowIsUnknown(std::string_view text) { return text == " ? "; }

bool RowShowsNoValue(std::string_view text)
{
    return text.empty() || text == " \u2013 " || RowIsUnknown(text);
}

std::string LocalISO8601(std::int64_t secondsSince1970)
{
    std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm local = {};
    if (localtime_r(&time, &local) == nullptr)
        return {};
    char text[40];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string iso(text, length);
    // strftime writes the zone as +0100; ISO 8601's extended form is +01:00.
    // Appended, not inserted: GCC 12 takes an insert for an overlapping
    // copy (-Wrestrict) in an optimised build.
    if (iso.size() >= 5) {
        const std::string minutes = iso.substr(iso.size() - 2);
        iso.resize(iso.size() - 2);
        iso += ':';
        iso += minutes;
    }
    return iso;
}

namespace {

// Entry `entry` of the plug-in's string list, as the window's texts are
// written (UTF-8): from the window's resource set, or, for the generation-7
// build, whose host has no string lookup, from the 'STR#' resource of the
// plug-in's own resource file.
std::optional<std::string> PluginString(Host& host, XTResSpecRef set, SInt32 entry)
{
    if (std::optional<std::string> text =
            host.services().resources().string(set, kStringList, entry))
        return text;
    if (host.lifecycle().pluginResFile() < 0)
        return std::nullopt;
    const SInt16 current = CurResFile();
    UseResFile(host.lifecycle().pluginResFile());
    Str255 text = {0};
    GetIndString(text, SInt16(kStringList), SInt16(entry));
    UseResFile(current);
    if (text[0] == 0)
        return std::nullopt;
    return macsys::PascalTextToUTF8(
        std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
}

}  // namespace

PictureWindowReading ReadPictureWindow(const DialogSession& window, const Document& document,
                                       BoxID box, Host& host)
{
    PictureWindowReading reading;
    reading.box = box;
    reading.counter = window.text(kCounterItem);
    for (const RowItems& row : kRows) {
        std::string text = row.value == kPathPopUp ? PathRows(window) : window.text(row.value);
        reading.rows.push_back(
            {row.key, Label(window, row.label), std::move(text), row.pictureFact});
    }
    const XTResSpecRef set = window.dialog().resourceSet;
    std::map<std::string, const char*> colourModes;
    for (const ColourModeEntry& mode : kColourModes)
        if (std::optional<std::string> text = PluginString(host, set, mode.entry))
            colourModes.emplace(*text, mode.keyword);
    const std::string dpi = PluginString(host, set, kDpiEntry).value_or("");
    const Box* found = document.findBox(box);
    const Picture* picture = found != nullptr && found->picture ? &*found->picture : nullptr;
    reading.values = ReadValues(reading, picture, dpi, colourModes);
    return reading;
}

BoxID BoxShownInPictureWindow(DialogSession& window, const Document& document)
{
    const DialogItem* preview = window.item(kPreviewItem);
    if (preview == nullptr || preview->kind != ItemKind::imageItem || !window.click(kPreviewItem))
        return 0;
    return document.selectedBox();
}

}  // namespace xthost
