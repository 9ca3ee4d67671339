// xthost report: the walk over a document's picture boxes through the
// plug-in's picture window. The window is opened on the first picture box
// of the document and stepped on with its own step button, so the boxes
// come in the plug-in's own order, across spreads. Where a step cannot go
// on (a spread without pictures between two with pictures, the last
// spread), the window is opened again on the first picture box not yet
// shown; master pages are walked the same way, after the spreads.
#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include <platform/DesktopBackend.h>

#include "Report.h"
#include "ScratchFolder.h"
#include "commands.h"
#include "host/HostImages.h"
#include "host/LayoutView.h"
#include "host/RecordedDesktop.h"

namespace xthosttool {

namespace {

// The longest side of a preview in the HTML page, in pixels.
constexpr int kPreviewSide = 240;

// Whether the plug-in's menu item would be enabled for the box: a picture
// box whose picture is not empty.
bool CanOpenWindowOn(const xthost::Box& box)
{
    if (!box.isPictureBox() || !box.picture)
        return false;
    Rect rect = box.picture->pictureRect();
    return rect.top != 0 || rect.left != 0 || rect.bottom != 0 || rect.right != 0;
}

// The boxes to open the window on, each the first that can show it on its
// spread, then on each master page.
std::vector<xthost::BoxID> StartingBoxes(const xthost::Document& document)
{
    std::vector<xthost::BoxID> starts;
    auto first = [&starts](const std::vector<xthost::Box>& boxes) {
        for (const xthost::Box& box : boxes)
            if (CanOpenWindowOn(box)) {
                starts.push_back(box.id);
                return;
            }
    };
    for (const xthost::Spread& spread : document.layout().spreads)
        first(spread.boxes);
    for (const xthost::MasterPage& master : document.layout().masters)
        first(master.boxes);
    return starts;
}

std::size_t PictureBoxCount(const xthost::Document& document)
{
    std::size_t count = 0;
    for (const xthost::Spread& spread : document.layout().spreads)
        count +=
            std::size_t(std::count_if(spread.boxes.begin(), spread.boxes.end(), CanOpenWindowOn));
    for (const xthost::MasterPage& master : document.layout().masters)
        count +=
            std::size_t(std::count_if(master.boxes.begin(), master.boxes.end(), CanOpenWindowOn));
    return count;
}

// Where a box stands: its page as the document numbers it, its name, and
// why it does not print, if it does not: it stands wholly on the pasteboard
// (as the document reader found it, or by its frame: the pages of a spread
// stand side by side, tops aligned), or on a hidden or non-printing layer.
void PlaceEntry(const xthost::Document& document, xthost::BoxID id, ReportEntry* entry)
{
    std::optional<xthost::Document::BoxLocation> location = document.locate(id);
    if (!location)
        return;
    const xthost::Box& box = document.boxAt(*location);
    entry->boxName = box.name;
    const std::vector<xthost::Layer>& layers = document.layout().layers;
    if (box.layer >= 0 && std::size_t(box.layer) < layers.size()) {
        const xthost::Layer& layer = layers[std::size_t(box.layer)];
        if (!layer.visible)
            entry->notPrinted = "on the hidden layer \"" + layer.name + "\"";
        else if (!layer.printable)
            entry->notPrinted = "on the non-printing layer \"" + layer.name + "\"";
    }
    if (location->spread == 0) {
        entry->master = true;
        entry->page = document.layout().masters[location->master].name;
        entry->pageOrder = xthost::PageCount(document) + 1 + int(location->master);
        return;
    }
    const xthost::Spread& spread = document.layout().spreads[std::size_t(location->spread - 1)];
    const double left = box.frame.left / 65536.0, right = box.frame.right / 65536.0;
    const double top = box.frame.top / 65536.0, bottom = box.frame.bottom / 65536.0;
    const double centre = (left + right) / 2;
    // The page under the frame's centre, or the first or last page beside it.
    int index = 0;
    double start = 0, overlapped = 0;
    for (std::size_t i = 0; i < spread.pages.size(); ++i) {
        const xthost::Page& page = spread.pages[i];
        if (centre >= start)
            index = int(i);
        double across = std::min(right, start + page.width) - std::max(left, start);
        double down = std::min(bottom, page.height) - std::max(top, 0.0);
        if (across > 0 && down > 0)
            overlapped += across * down;
        start += page.width;
    }
    const int number = xthost::FirstPageOfSpread(document, location->spread) + index;
    entry->page = std::to_string(number);
    entry->pageOrder = number;
    if (entry->notPrinted.empty() && (box.page < 0 || overlapped <= 0))
        entry->notPrinted = "wholly on the pasteboard";
}

// The host with the plug-in loaded over one document.
class DocumentWalk {
public:
    DocumentWalk(const ReportOptions& options, const std::string& path)
        : options_(options), path_(path)
    {
    }

    bool open(std::string* error)
    {
        xthost::HostOptions hostOptions = options_.host;
        if (hostOptions.configHome.empty()) {
            if (scratch_.path().empty()) {
                *error = "cannot make a temporary folder";
                return false;
            }
            hostOptions.configHome = scratch_.path();
            hostOptions.scratchConfig = true;
        }
        KeepStateUnder(options_.stateHome, hostOptions.configHome);
        scope_.emplace(desktop_);
        host_ = std::make_unique<xthost::Host>(hostOptions);
        // The layout first: its XTension states are what the plug-in's
        // set-up finds.
        if (!host_->openLayoutFile(path_, error))
            return false;
        std::string loadError;
        if (!host_->loadPlugin(options_.plugin, &loadError)) {
            *error = loadError;
            return false;
        }
        if (host_->options().generation <= 7) {
            *error = "the generation-7 build's window cannot step through a document's pictures";
            return false;
        }
        return true;
    }

    bool walk(const std::function<void(ReportEntry&&)>& visit,
              const std::function<void(std::size_t, std::size_t)>& progress, std::string* error)
    {
        xthost::Document& document = *host_->workspace().documents().current();
        const std::size_t total = PictureBoxCount(document);
        std::set<xthost::BoxID> shown;
        xthost::FunctionDriver driver;
        driver.on(xthost::kPictureWindowID, [&](xthost::DialogSession& window) {
            for (;;) {
                xthost::BoxID box = xthost::BoxShownInPictureWindow(window, document);
                if (box == 0 || !shown.insert(box).second)
                    break;
                visit(entry(window, document, box));
                progress(shown.size(), total);
                if (!xthost::StepToNextPictureBox(window))
                    break;
            }
            window.close();
        });
        host_->workspace().dialogs().setDriver(&driver);
        for (xthost::BoxID start : StartingBoxes(document)) {
            if (shown.contains(start))
                continue;
            document.select(start);
            bool fatal = false;
            std::string refused = xthost::OpenPictureWindow(*host_, &fatal);
            if (fatal) {
                host_->workspace().dialogs().setDriver(nullptr);
                *error = refused;
                return false;
            }
        }
        host_->workspace().dialogs().setDriver(nullptr);
        for (ReportEntry& unshown : unshown(document, shown))
            visit(std::move(unshown));
        if (const auto misuse = host_->log().firstMisuse()) {
            *error = "the plug-in misused the host: " + *misuse;
            return false;
        }
        return true;
    }

private:
    // The boxes that link to a file the host never could read: without a
    // size the host counts them empty, so the window never shows them, yet
    // their picture is missing from the job.
    std::vector<ReportEntry> unshown(const xthost::Document& document,
                                     const std::set<xthost::BoxID>& shown)
    {
        std::vector<ReportEntry> entries;
        auto look = [&](const std::vector<xthost::Box>& boxes) {
            for (const xthost::Box& box : boxes) {
                if (!box.isPictureBox() || !box.picture || !box.picture->hasFileOnDisk() ||
                    shown.contains(box.id) || CanOpenWindowOn(box))
                    continue;
                ReportEntry entry;
                entry.document = path_;
                entry.box = box.id;
                entry.reading.box = box.id;
                PlaceEntry(document, box.id, &entry);
                entry.problems.push_back(
                    {"missingPicture", xthost::preflight::Severity::error,
                     box.picture->file.filename().string() +
                         " cannot be read and never was: the picture window cannot show its box"});
                for (const auto& [name, setting] : options_.profile.checks)
                    if (name == "missingPicture") {
                        if (!setting.on)
                            entry.problems.clear();
                        else
                            entry.problems.front().severity = setting.severity;
                    }
                entries.push_back(std::move(entry));
            }
        };
        for (const xthost::Spread& spread : document.layout().spreads)
            look(spread.boxes);
        for (const xthost::MasterPage& master : document.layout().masters)
            look(master.boxes);
        return entries;
    }

    ReportEntry entry(const xthost::DialogSession& window, const xthost::Document& document,
                      xthost::BoxID box)
    {
        ReportEntry entry;
        entry.document = path_;
        entry.box = box;
        entry.reading = xthost::ReadPictureWindow(window, document, box, *host_);
        PlaceEntry(document, box, &entry);
        entry.problems = xthost::preflight::CheckPicture(entry.reading, options_.profile);
        if (!options_.htmlFile.empty()) {
            const xthost::Box* found = document.findBox(box);
            if (found != nullptr && found->picture && found->picture->imported.preview)
                entry.previewPNG =
                    xthost::PreviewPNG(*found->picture->imported.preview, kPreviewSide)
                        .value_or("");
        }
        return entry;
    }

    const ReportOptions& options_;
    const std::string& path_;
    ScratchFolder scratch_;
    // A report reads the desktop's settings (the application that opens a
    // file) but never acts on the desktop.
    xthost::RecordedDesktop desktop_;
    std::optional<macsys::ScopedDesktopBackend> scope_;
    std::unique_ptr<xthost::Host> host_;
};

}  // namespace

std::optional<Severity> ReportEntry::worst() const
{
    std::optional<Severity> worst;
    for (const Problem& problem : problems)
        if (!worst || problem.severity > *worst)
            worst = problem.severity;
    return worst;
}

bool WalkDocument(const ReportOptions& options, const std::string& path,
                  const std::function<void(ReportEntry&&)>& visit,
                  const std::function<void(std::size_t, std::size_t)>& progress, std::string* error)
{
    DocumentWalk walk(options, path);
    return walk.open(error) && walk.walk(visit, progress, error);
}

void SortByPage(std::vector<ReportEntry>& entries)
{
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const ReportEntry& a, const ReportEntry& b) { return a.pageOrder < b.pageOrder; });
}

}  // namespace xthosttool
