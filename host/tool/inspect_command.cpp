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
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <platform/DesktopBackend.h>
#include <platform/PosixFiles.h>

#include "Inspect.h"
#include "ReadingOutput.h"
#include "ScratchFolder.h"
#include "commands.h"
#include "host/PictureImport.h"
#include "host/PictureWindowReading.h"
#include "host/RecordedDesktop.h"

namespace xthosttool {

namespace {

constexpr SInt32 kUnitsPopUp = 35;

// What the driver read of the window, as the output wants it.
struct PictureRows {
    std::vector<std::pair<std::string, std::string>> labelled;  // label, value
    nlohmann::ordered_json json;
    std::string csv;
};

PictureRows ReadRows(const xthost::DialogSession& window, const xthost::Document& document,
                     xthost::Host& host, const std::string& sourceFile,
                     const InspectOptions& options)
{
    xthost::PictureWindowReading reading = xthost::ReadPictureWindow(window, document, 1, host);
    PictureRows rows;
    for (const xthost::PictureWindowRow& row : reading.rows)
        rows.labelled.emplace_back(row.label, row.text);
    if (options.csv) {
        std::vector<std::string> fields = ReadingFields(reading);
        fields.insert(fields.begin(), sourceFile);
        fields.emplace_back();  // no error
        rows.csv = CsvLine(fields);
    } else if (options.json) {
        rows.json = ReadingObject(sourceFile, reading);
    }
    return rows;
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

std::string InspectCsvHeader()
{
    std::vector<std::string> columns = ReadingColumns();
    columns.insert(columns.begin(), "sourceFile");
    columns.emplace_back("error");
    return CsvLine(columns);
}

InspectResult Refusal(const InspectOptions& options, const std::string& path,
                      const std::string& reason)
{
    InspectResult result;
    result.refused = true;
    result.err = "xthost inspect: " + path + ": " + reason + "\n";
    if (options.csv) {
        std::vector<std::string> fields(ReadingColumns().size() + 2);
        fields.front() = path;
        fields.back() = reason;
        result.out = CsvLine(fields);
    } else if (options.json) {
        nlohmann::ordered_json object;
        object["sourceFile"] = path;
        object["error"] = reason;
        result.out = JsonLine(object);
    }
    return result;
}

struct Inspector::State {
    // Each input is looked at once a run, so its folders' canonical forms
    // can be kept for the whole run.
    macsys::FolderPathsForRun folders;
    // Made only when no --config-home is given: the preferences the window
    // saves go there then.
    std::optional<ScratchFolder> scratch;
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
        state_->host->workspace().dialogs().setDriver(nullptr);
}

bool Inspector::start(std::string* error)
{
    State& state = *state_;
    xthost::HostOptions hostOptions = options_.host;
    if (hostOptions.configHome.empty()) {
        state.scratch.emplace();
        if (state.scratch->path().empty()) {
            *error = "cannot make a temporary folder";
            return false;
        }
        hostOptions.configHome = state.scratch->path();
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
    state.driver.on(xthost::kPictureWindowID, [&state, this](xthost::DialogSession& window) {
        if (options_.units) {
            if (xthost::ActionResult chosen = window.choose(kUnitsPopUp, *options_.units); !chosen)
                state.driverError = "units: " + chosen.error;
        }
        state.shown = ReadRows(window, *state.host->workspace().documents().current(), *state.host,
                               state.sourceFile, options_);
        window.close();
    });
    state.host->workspace().dialogs().setDriver(&state.driver);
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
    if (std::string refused = xthost::OpenPictureWindow(host, &fatal); !refused.empty()) {
        result = Refusal(options_, input.path, refused);
        result.fatal = fatal;
    } else if (!state.shown) {
        const std::string noSize = xthost::WhySelectedPictureHasNoSize(host);
        result = Refusal(options_, input.path,
                         "the picture window did not open" + (noSize.empty() ? "" : ": " + noSize));
    } else {
        if (!state.driverError.empty())
            result.err = "xthost inspect: " + input.path + ": " + state.driverError + "\n";
        result.shown = true;
        result.out = options_.csv    ? state.shown->csv
                     : options_.json ? JsonLine(state.shown->json)
                                     : TextBlock(input.path, *state.shown);
        state.shown.reset();
    }
    host.workspace().closeLayout(documentID);
    return result;
}

void ChooseDesktopChecks(size_t files)
{
    // A batch this small is done sooner checking the desktop's files with
    // stats than with inotify watches, whose removal the kernel waits out
    // as the process ends (about 5 ms a process on a loaded machine; the
    // two come out even near 1000 small files).
    constexpr size_t kWatchedBatch = 256;
    if (files <= kWatchedBatch)
        macsys::SetDesktopChangeWatches(false);
}

std::optional<std::string> Inspector::misuse() const
{
    return state_->host ? state_->host->log().firstMisuse() : std::nullopt;
}

bool Inspector::finishTrace()
{
    int writeError = 0;
    if (state_->host) {
        state_->host->log().traceTo(nullptr);
        writeError = state_->host->log().traceError();
    }
    return state_->trace.close("xthost inspect", writeError);
}

namespace {

// Shows `count` inputs one after the other in this process, input i made by
// inputAt(i) when its turn comes: the exit status.
template <typename InputAt>
int RunInOneProcess(const InspectOptions& options, size_t count, InputAt inputAt,
                    ResultPrinter& printer, ProgressLine& progress)
{
    Inspector inspector(options);
    std::string error;
    if (!inspector.start(&error)) {
        std::fprintf(stderr, "xthost inspect: %s\n", error.c_str());
        return 1;
    }
    for (size_t i = 0; i < count; ++i) {
        InspectResult result = inspector.inspect(inputAt(i));
        if (!printer.print(result) || result.fatal) {
            inspector.finishTrace();
            return 1;
        }
        progress.advance(i + 1);
    }
    progress.clear();
    const bool traced = inspector.finishTrace();
    if (const auto misuse = inspector.misuse()) {
        std::fprintf(stderr, "xthost inspect: the plug-in misused the host: %s\n", misuse->c_str());
        return 1;
    }
    return printer.anyRefused() || !traced ? 1 : 0;
}

}  // namespace

int RunInspect(std::vector<std::string> args)
{
    InspectOptions options;
    // The operands are moved out of the arguments: a batch holds its names
    // once.
    if (int done = ParseInspectCommandLine(std::move(args), &options); done >= 0)
        return done;
    std::vector<std::string>().swap(args);
    if (options.worker)
        return RunInspectWorker(options);
    if (!options.filesFrom.empty()) {
        std::string error;
        if (!ReadNames(options.filesFrom, options.nulSeparated, &options.operands, &error)) {
            std::fprintf(stderr, "xthost inspect: --files-from %s\n", error.c_str());
            return 1;
        }
    }

    // Without -r each operand is one input, made when its turn comes, so
    // nothing is kept for a file but its name; the walk of -r and the
    // dealing of --jobs make the whole list first.
    const bool listed = options.recursive || (options.jobs > 1 && options.operands.size() > 1);
    std::vector<InspectInput> inputs;
    if (listed) {
        inputs = options.recursive ? ExpandOperands(options.operands, true)
                                   : UncheckedOperands(options.operands);
        // The inputs hold the names from here on.
        std::vector<std::string>().swap(options.operands);
    }
    const size_t count = listed ? inputs.size() : options.operands.size();
    ChooseDesktopChecks(count);
    ProgressLine progress(count);
    ResultPrinter printer(options, progress);
    if (options.csv && !printer.printHeader(InspectCsvHeader()))
        return 1;
    int status = 0;
    if (options.jobs > 1 && inputs.size() > 1)
        status = RunInspectJobs(options, inputs, printer, progress);
    else if (listed)
        status = RunInOneProcess(
            options, count, [&](size_t i) -> const InspectInput& { return inputs[i]; }, printer,
            progress);
    else
        status = RunInOneProcess(
            options, count, [&](size_t i) { return CheckedOperand(options.operands[i]); }, printer,
            progress);
    if (options.summary || isatty(STDERR_FILENO) == 1)
        std::fprintf(stderr, "%zu picture%s shown, %zu refused\n", printer.shown(),
                     printer.shown() == 1 ? "" : "s", printer.refused());
    return status;
}

}  // namespace xthosttool
