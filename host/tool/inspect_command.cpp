// xthost inspect: the picture window's rows for picture files, without a
// layout file. Each file goes into a picture box of a new layout; the
// picture window is opened on each box through the plug-in's own item of
// the Style menu, and its rows are printed as the window shows them.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <platform/DesktopBackend.h>

#include "commands.h"
#include "host/Host.h"
#include "host/RecordedDesktop.h"

namespace xthosttool {

namespace {

constexpr SInt16 kPictureWindowID = 23334;
constexpr SInt32 kUnitsPopUp = 35;

// The rows of the picture window: the item that labels a value, the item
// that shows it, and the value's key in --json.
struct WindowRow {
    SInt32 label;
    SInt32 value;
    const char* key;
};
constexpr WindowRow kRows[] = {
    {18, 19, "fileName"},   {5, 4, "path"},        {29, 30, "format"},
    {21, 22, "fileSize"},   {23, 24, "dimensions"}, {37, 38, "scale"},
    {25, 26, "colourMode"}, {27, 28, "resolution"}, {39, 40, "colourProfile"},
    {7, 8, "modified"},     {9, 10, "kind"},        {11, 31, "application"},
};
constexpr SInt32 kPathPopUp = 4;

struct InspectOptions {
    bool json = false;
    std::optional<SInt32> units;
    Fixed horizontalScale = 0x00010000;
    Fixed verticalScale = 0x00010000;
    std::string plugin;
    xthost::HostOptions host;
    std::string stateHome;
    std::vector<std::string> files;
};

bool ParsePercent(const std::string& text, Fixed* out)
{
    char* end = nullptr;
    double percent = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(percent >= 0.1 && percent <= 32767.0))
        return false;
    *out = static_cast<Fixed>(percent / 100.0 * 65536.0 + 0.5);
    return true;
}

bool ParseInspectOptions(const std::vector<std::string>& args, InspectOptions* options)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string* out) { return TakeOptionValue("xthost inspect", args, i, out); };
        std::string text;
        if (arg == "--json") {
            options->json = true;
        } else if (arg == "--units") {
            if (!value(&text))
                return false;
            char* end = nullptr;
            long row = std::strtol(text.c_str(), &end, 10);
            if (end == text.c_str() || *end != '\0' || row < 0 || row > 6 || row == 1) {
                std::fprintf(stderr,
                             "xthost inspect: --units is a row of the units pop-up: 0 document "
                             "units, 2 inches, 3 millimetres, 4 centimetres, 5 points, 6 picas\n");
                return false;
            }
            options->units = SInt32(row);
        } else if (arg == "--scale") {
            if (!value(&text))
                return false;
            size_t comma = text.find(',');
            std::string horizontal = text.substr(0, comma);
            std::string vertical = comma == std::string::npos ? horizontal : text.substr(comma + 1);
            if (!ParsePercent(horizontal, &options->horizontalScale) ||
                !ParsePercent(vertical, &options->verticalScale)) {
                std::fprintf(stderr,
                             "xthost inspect: --scale is H[,V], percentages from 0.1 to 32767: "
                             "%s\n",
                             text.c_str());
                return false;
            }
        } else if (arg == "--plugin") {
            if (!value(&options->plugin))
                return false;
        } else if (arg == "--config-home") {
            if (!value(&text))
                return false;
            options->host.configHome = text;
        } else if (arg == "--state-home") {
            if (!value(&options->stateHome))
                return false;
        } else if (arg == "--") {
            options->files.insert(options->files.end(), args.begin() + i + 1, args.end());
            break;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "xthost inspect: unknown option %s\n", arg.c_str());
            return false;
        } else {
            options->files.push_back(arg);
        }
    }
    if (options->files.empty()) {
        std::fprintf(stderr, "xthost inspect: name at least one picture file\n");
        return false;
    }
    if (options->plugin.empty())
        options->plugin = DefaultPluginPath();
    options->host.generation = GenerationForPlugin(options->plugin);
    return true;
}

// A folder of its own for the preferences the window saves as it closes,
// so that inspecting leaves the user's preferences alone.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") +
                              "/xthost-inspect-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr)
            path_ = buffer.data();
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct PictureRows {
    std::vector<std::pair<std::string, std::string>> labelled;  // label, value
    nlohmann::ordered_json json;
};

std::string Label(const xthost::DialogSession& window, SInt32 item)
{
    std::string label = window.text(item);
    while (!label.empty() && (label.back() == ':' || label.back() == ' '))
        label.pop_back();
    return label;
}

// The path pop-up lists the file and each folder above it, the file first;
// read from the last row up, the rows spell the path.
std::string PathRows(const xthost::DialogSession& window)
{
    const xthost::DialogItem* popUp = window.item(kPathPopUp);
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

PictureRows ReadRows(const xthost::DialogSession& window)
{
    PictureRows rows;
    rows.json["path"] = nullptr;  // keeps the key order of the window
    for (const WindowRow& row : kRows) {
        std::string value = row.value == kPathPopUp ? PathRows(window) : window.text(row.value);
        rows.labelled.emplace_back(Label(window, row.label), value);
        rows.json[row.key] = value;
        if (row.value == 24)
            rows.labelled.emplace_back(Label(window, 36), window.text(kUnitsPopUp));
    }
    return rows;
}

std::unique_ptr<xthost::Document> MakeLayout(const InspectOptions& options,
                                             std::vector<xthost::BoxID>* boxes,
                                             std::vector<std::string>* errors)
{
    auto document = std::make_unique<xthost::Document>("xthost inspect");
    xthost::Spread spread;
    spread.pages.emplace_back();
    xthost::BoxID next = 1;
    for (const std::string& file : options.files) {
        xthost::Picture picture;
        std::error_code ec;
        picture.file = std::filesystem::absolute(file, ec);
        xthost::ImportPictureOfBox(picture);
        if (!picture.importedOK) {
            errors->push_back(picture.importError.empty() ? file + ": cannot be read"
                                                          : picture.importError);
            boxes->push_back(0);
            continue;
        }
        picture.horizontalScale = options.horizontalScale;
        picture.verticalScale = options.verticalScale;
        xthost::Box box;
        box.id = next++;
        box.type = xthost::BoxType::picture;
        box.frame = picture.imported.bounds;
        box.picture = std::move(picture);
        boxes->push_back(box.id);
        spread.boxes.push_back(std::move(box));
    }
    document->reserveBoxID(next);
    document->layout().spreads.push_back(std::move(spread));
    return document;
}

// The position of the plug-in's own item in the Style menu, 0 when it put
// none there.
MenuItemIndex PluginStyleItem(xthost::Host& host)
{
    MenuRef menu = host.menus().menu(xthost::kPictureStyleMenuID);
    for (MenuItemIndex item = 1; menu != nullptr && item <= CountMenuItems(menu); ++item) {
        MenuCommand command = 0;
        if (!IsMenuItemSeparator(menu, item) &&
            GetMenuItemCommandID(menu, item, &command) == noErr &&
            host.menus().isPluginItemID(command))
            return item;
    }
    return 0;
}

void PrintText(const std::string& file, const PictureRows& rows, bool first)
{
    size_t width = 0;
    for (const auto& [label, value] : rows.labelled)
        width = std::max(width, label.size());
    std::printf("%s%s\n", first ? "" : "\n", file.c_str());
    for (const auto& [label, value] : rows.labelled)
        std::printf("  %-*s  %s\n", int(width + 1), (label + ":").c_str(), value.c_str());
}

}  // namespace

int RunInspect(const std::vector<std::string>& args)
{
    InspectOptions options;
    if (!ParseInspectOptions(args, &options))
        return 2;
    ScratchFolder scratch;
    if (options.host.configHome.empty()) {
        if (scratch.path().empty()) {
            std::fprintf(stderr, "xthost inspect: cannot make a temporary folder\n");
            return 1;
        }
        options.host.configHome = scratch.path();
    }
    KeepStateUnder(options.stateHome, options.host.configHome);
    // Inspecting reads the desktop's settings (the application that opens a
    // file) but never acts on the desktop.
    xthost::RecordedDesktop desktop;
    macsys::ScopedDesktopBackend scope(desktop);

    xthost::Host host(options.host);
    std::vector<xthost::BoxID> boxes;
    std::vector<std::string> errors;
    std::unique_ptr<xthost::Document> document = MakeLayout(options, &boxes, &errors);
    xthost::Document& opened = host.openLayout(xthost::LoadedLayout{std::move(document), {}});
    std::string error;
    if (!host.loadPlugin(options.plugin, &error)) {
        std::fprintf(stderr, "xthost inspect: %s\n", error.c_str());
        return 1;
    }

    std::optional<PictureRows> shown;
    std::string driverError;
    xthost::FunctionDriver driver;
    driver.on(kPictureWindowID, [&](xthost::DialogSession& window) {
        if (options.units) {
            if (xthost::ActionResult chosen = window.choose(kUnitsPopUp, *options.units); !chosen)
                driverError = "units: " + chosen.error;
        }
        shown = ReadRows(window);
        window.close();
    });
    host.dialogs().setDriver(&driver);

    int status = 0;
    size_t failure = 0;
    bool first = true;
    for (size_t i = 0; i < options.files.size(); ++i) {
        const std::string& file = options.files[i];
        if (boxes[i] == 0) {
            std::fprintf(stderr, "xthost inspect: %s\n", errors[failure++].c_str());
            status = 1;
            continue;
        }
        opened.select(boxes[i]);
        host.updateMenus();
        MenuItemIndex item = PluginStyleItem(host);
        MenuRef style = host.menus().menu(xthost::kPictureStyleMenuID);
        if (item == 0) {
            std::fprintf(stderr, "xthost inspect: the plug-in put no item into the Style menu\n");
            return 1;
        }
        if (!IsMenuItemEnabled(style, item)) {
            std::fprintf(stderr, "xthost inspect: %s: the plug-in's item is disabled for it\n",
                         file.c_str());
            status = 1;
            continue;
        }
        shown.reset();
        driverError.clear();
        host.performMenuCommand((SInt32(xthost::kPictureStyleMenuID) << 16) | item);
        if (!driverError.empty())
            std::fprintf(stderr, "xthost inspect: %s: %s\n", file.c_str(), driverError.c_str());
        if (!shown) {
            std::fprintf(stderr, "xthost inspect: %s: the picture window did not open\n",
                         file.c_str());
            status = 1;
            continue;
        }
        if (options.json)
            std::printf("%s\n", shown->json.dump(-1, ' ', false,
                                                 nlohmann::json::error_handler_t::replace)
                                    .c_str());
        else
            PrintText(file, *shown, first);
        first = false;
    }
    host.dialogs().setDriver(nullptr);
    if (const auto misuse = host.log().firstMisuse()) {
        std::fprintf(stderr, "xthost inspect: the plug-in misused the host: %s\n",
                     misuse->c_str());
        return 1;
    }
    return status;
}

}  // namespace xthosttool
