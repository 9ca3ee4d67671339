// xthost inspect: the picture window's rows for picture files, without a
// layout file. Each file goes into a picture box of a layout of its own;
// the picture window is opened on the box through the plug-in's own item of
// the Style menu, its rows are printed as the window shows them, and the
// layout is closed, so that nothing of a printed file stays in memory.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <platform/DesktopBackend.h>
#include <platform/PosixFiles.h>

#include "Inspect.h"
#include "commands.h"
#include "host/PictureImport.h"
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
    {18, 19, "fileName"},      {5, 4, "path"},     {29, 30, "format"},     {21, 22, "fileSize"},
    {23, 24, "dimensions"},    {37, 38, "scale"},  {25, 26, "colourMode"}, {27, 28, "resolution"},
    {39, 40, "colourProfile"}, {7, 8, "modified"}, {9, 10, "kind"},        {11, 31, "application"},
};
constexpr SInt32 kPathPopUp = 4;

// A folder of its own for the preferences the window saves as it closes,
// so that inspecting leaves the user's preferences alone.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/xthost-inspect-XXXXXX";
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

PictureRows ReadRows(const xthost::DialogSession& window, const std::string& sourceFile)
{
    PictureRows rows;
    rows.json["sourceFile"] = sourceFile;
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

std::string JsonLine(const nlohmann::ordered_json& object)
{
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string TextBlock(const std::string& file, const PictureRows& rows)
{
    size_t width = 0;
    for (const auto& [label, value] : rows.labelled)
        width = std::max(width, label.size());
    std::string text = file + "\n";
    for (const auto& [label, value] : rows.labelled) {
        std::string labelled = label + ":";
        labelled.resize(std::max(labelled.size(), width + 1), ' ');
        text += "  " + labelled + "  " + value + "\n";
    }
    return text;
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

// Longer than any double-click interval: clicks this far apart are two
// single clicks.
constexpr UInt32 kClicksApart = 3600;

// Asks the plug-in to open its window for box 1, the selected box, as a
// user of the host's generation would: from the plug-in's item of the Style
// menu, or in generation 7, whose build adds no menu item, by a double-click
// on the box with the content tool (after a pause, so the clicks made for
// the file before count for nothing). Empty when it was asked, else why
// not; *fatal when no other file can fare better.
std::string OpenPictureWindow(xthost::Host& host, bool* fatal)
{
    if (host.options().generation <= 7) {
        std::optional<Point> centre = host.screen().boxCentre(1);
        if (!centre)
            return "the picture's box cannot be double-clicked";
        host.screen().setToolMode(kXTToolContent);
        host.screen().wait(kClicksApart);
        host.screen().mouseDown(*centre, 0);
        host.screen().wait(xthost::kDoubleClickPause);
        host.screen().mouseDown(*centre, 0);
        return {};
    }
    host.updateMenus();
    MenuItemIndex item = PluginStyleItem(host);
    MenuRef style = host.menus().menu(xthost::kPictureStyleMenuID);
    if (item == 0) {
        *fatal = true;
        return "the plug-in put no item into the Style menu";
    }
    if (!IsMenuItemEnabled(style, item))
        return "the plug-in's item is disabled for it";
    host.performMenuCommand((SInt32(xthost::kPictureStyleMenuID) << 16) | item);
    return {};
}

// Whether a walked file that failed to import is passed over: it can be
// read, and its first bytes are those of no picture format the host
// imports. A file that cannot be read may be a picture: it is refused.
bool IsPassedOver(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<unsigned char> head(1024);
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    head.resize(size_t(std::max<std::streamsize>(in.gcount(), 0)));
    return !in.bad() && xthost::SniffPictureType(head) == 0;
}

// Why the import failed, without the file's name that heads the host's text
// (the result names the file already).
std::string ImportFault(const xthost::Picture& picture)
{
    std::string fault = picture.importError;
    std::string prefix = picture.file.string() + ": ";
    if (fault.rfind(prefix, 0) == 0)
        fault.erase(0, prefix.size());
    return fault.empty() ? "cannot be read" : fault;
}

}  // namespace

InspectResult Refusal(const InspectOptions& options, const std::string& path,
                      const std::string& reason)
{
    InspectResult result;
    result.refused = true;
    result.err = "xthost inspect: " + path + ": " + reason + "\n";
    if (options.json) {
        nlohmann::ordered_json object;
        object["sourceFile"] = path;
        object["error"] = reason;
        result.out = JsonLine(object);
    }
    return result;
}

struct Inspector::State {
    ScratchFolder scratch;
    // Inspecting reads the desktop's settings (the application that opens a
    // file) but never acts on the desktop.
    xthost::RecordedDesktop desktop;
    std::optional<macsys::ScopedDesktopBackend> scope;
    TraceFile trace;
    std::unique_ptr<xthost::Host> host;
    xthost::FunctionDriver driver;
    // What the driver read of the window that is up.
    std::string sourceFile;
    std::optional<PictureRows> shown;
    std::string driverError;
    // The folder relative paths start from, asked once: inspect never
    // changes it, and each asking is a system call.
    std::optional<std::filesystem::path> workingFolder;
};

Inspector::Inspector(const InspectOptions& options)
    : options_(options), state_(std::make_unique<State>())
{
}

Inspector::~Inspector()
{
    if (state_->host)
        state_->host->dialogs().setDriver(nullptr);
}

bool Inspector::start(std::string* error)
{
    State& state = *state_;
    xthost::HostOptions hostOptions = options_.host;
    if (hostOptions.configHome.empty()) {
        if (state.scratch.path().empty()) {
            *error = "cannot make a temporary folder";
            return false;
        }
        hostOptions.configHome = state.scratch.path();
        hostOptions.scratchConfig = true;
    }
    KeepStateUnder(options_.stateHome, hostOptions.configHome);
    if (!options_.trace.empty() && !state.trace.open("xthost inspect", options_.trace)) {
        *error = "cannot write the trace";
        return false;
    }
    state.scope.emplace(state.desktop);
    state.host = std::make_unique<xthost::Host>(hostOptions);
    state.host->log().traceTo(state.trace.get());
    if (!state.host->loadPlugin(options_.plugin, error))
        return false;
    state.driver.on(kPictureWindowID, [&state, this](xthost::DialogSession& window) {
        if (options_.units) {
            if (xthost::ActionResult chosen = window.choose(kUnitsPopUp, *options_.units); !chosen)
                state.driverError = "units: " + chosen.error;
        }
        state.shown = ReadRows(window, state.sourceFile);
        window.close();
    });
    state.host->dialogs().setDriver(&state.driver);
    return true;
}

InspectResult Inspector::inspect(const InspectInput& input)
{
    if (input.unchecked)
        return inspect(CheckedOperand(input.path));
    if (!input.refusal.empty())
        return Refusal(options_, input.path, input.refusal);
    State& state = *state_;
    xthost::Host& host = *state.host;
    // One look at the file: its path is resolved, and its status read, once
    // for the import and all the plug-in asks of it.
    macsys::ResolvedPathScope resolvedOnce;

    xthost::Picture picture;
    std::error_code ec;
    const std::filesystem::path given(input.path);
    if (given.is_absolute()) {
        picture.file = given;
    } else {
        if (!state.workingFolder)
            state.workingFolder = std::filesystem::current_path(ec);
        if (ec) {
            state.workingFolder.reset();
            return Refusal(options_, input.path, ec.message());
        }
        picture.file = *state.workingFolder / given;
    }
    xthost::ImportPictureOfBox(picture);
    if (!picture.importedOK) {
        if (input.walked && IsPassedOver(picture.file))
            return {};  // passed over: a folder's other files are no concern of inspect
        return Refusal(options_, input.path, ImportFault(picture));
    }
    picture.horizontalScale = options_.horizontalScale;
    picture.verticalScale = options_.verticalScale;

    auto document = std::make_unique<xthost::Document>("xthost inspect");
    xthost::Spread spread;
    spread.pages.emplace_back();
    xthost::Box box;
    box.id = 1;
    box.type = xthost::BoxType::picture;
    box.frame = picture.imported.bounds;
    box.picture = std::move(picture);
    spread.boxes.push_back(std::move(box));
    document->reserveBoxID(2);
    document->layout().spreads.push_back(std::move(spread));
    xthost::Document& opened = host.openLayout(xthost::LoadedLayout{std::move(document), {}});
    const UInt32 documentID = opened.id();
    opened.select(1);

    InspectResult result;
    state.sourceFile = input.path;
    state.shown.reset();
    state.driverError.clear();
    bool fatal = false;
    if (std::string refused = OpenPictureWindow(host, &fatal); !refused.empty()) {
        result = Refusal(options_, input.path, refused);
        result.fatal = fatal;
    } else if (!state.shown) {
        result = Refusal(options_, input.path, "the picture window did not open");
    } else {
        if (!state.driverError.empty())
            result.err = "xthost inspect: " + input.path + ": " + state.driverError + "\n";
        result.shown = true;
        result.out =
            options_.json ? JsonLine(state.shown->json) : TextBlock(input.path, *state.shown);
        state.shown.reset();
    }
    host.closeLayout(documentID);
    return result;
}

std::optional<std::string> Inspector::misuse() const
{
    return state_->host ? state_->host->log().firstMisuse() : std::nullopt;
}

namespace {

// Shows the inputs one after the other in this process: the exit status.
int RunInOneProcess(const InspectOptions& options, const std::vector<InspectInput>& inputs,
                    ResultPrinter& printer, ProgressLine& progress)
{
    Inspector inspector(options);
    std::string error;
    if (!inspector.start(&error)) {
        std::fprintf(stderr, "xthost inspect: %s\n", error.c_str());
        return 1;
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        InspectResult result = inspector.inspect(inputs[i]);
        if (!printer.print(result) || result.fatal)
            return 1;
        progress.advance(i + 1);
    }
    progress.clear();
    if (const auto misuse = inspector.misuse()) {
        std::fprintf(stderr, "xthost inspect: the plug-in misused the host: %s\n", misuse->c_str());
        return 1;
    }
    return printer.anyRefused() ? 1 : 0;
}

}  // namespace

int RunInspect(const std::vector<std::string>& args)
{
    InspectOptions options;
    if (int done = ParseInspectCommandLine(args, &options); done >= 0)
        return done;
    if (options.worker)
        return RunInspectWorker(options);
    if (!options.filesFrom.empty()) {
        std::string error;
        if (!ReadNames(options.filesFrom, options.nulSeparated, &options.operands, &error)) {
            std::fprintf(stderr, "xthost inspect: --files-from %s\n", error.c_str());
            return 1;
        }
    }

    std::vector<InspectInput> inputs = options.jobs > 1 && !options.recursive
                                           ? UncheckedOperands(options.operands)
                                           : ExpandOperands(options.operands, options.recursive);
    ProgressLine progress(inputs.size());
    ResultPrinter printer(options, progress);
    int status = options.jobs > 1 && inputs.size() > 1
                     ? RunInspectJobs(options, inputs, printer, progress)
                     : RunInOneProcess(options, inputs, printer, progress);
    if (options.summary || isatty(STDERR_FILENO) == 1)
        std::fprintf(stderr, "%zu picture%s shown, %zu refused\n", printer.shown(),
                     printer.shown() == 1 ? "" : "s", printer.refused());
    return status;
}

}  // namespace xthosttool
