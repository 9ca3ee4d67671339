// xthost report: a preflight of every picture of a document, through the
// plug-in's own picture window. The pieces shared by its files: the walk
// over a document (report_walk.cpp), the writers of its outputs
// (report_text.cpp, report_data.cpp, report_html.cpp), and the command
// (report_command.cpp). The checks and their profile are the host's
// (host/Preflight.h).
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"
#include "host/PictureWindowReading.h"
#include "host/Preflight.h"

namespace xthosttool {

using xthost::preflight::Problem;
using xthost::preflight::Severity;

// One picture box of a document, as the window showed it.
struct ReportEntry {
    std::string document;  // the document file as named
    std::string page;      // as the document numbers it, or the master page's name
    int pageOrder = 0;     // document pages from 1 in order; master pages after them
    bool master = false;   // on a master page
    xthost::BoxID box = 0;
    std::string boxName;  // the box's name in its document; empty for none
    xthost::PictureWindowReading reading;
    std::vector<Problem> problems;
    // Why the picture does not print (a hidden or non-printing layer, the
    // pasteboard); empty when it prints. Such pictures are listed apart and
    // their problems are not counted.
    std::string notPrinted;
    std::string previewPNG;  // the host's preview as PNG bytes; empty for none

    bool printed() const { return notPrinted.empty(); }
    // The highest severity of its problems; none when it has none.
    std::optional<Severity> worst() const;
};

// A document that could not be opened.
struct ReportFailure {
    std::string document;
    std::string reason;
};

struct ReportSummary {
    std::size_t documents = 0;
    std::size_t pictures = 0;  // printed pictures checked
    std::size_t errors = 0, warnings = 0, notes = 0;
    std::size_t notPrinted = 0;
    std::vector<ReportFailure> failures;
    Severity failOn = Severity::error;
    // Something printed reached the --fail-on severity.
    bool failed = false;
};

struct ReportOptions {
    enum class Format { table, json, csv };
    Format format = Format::table;
    std::string htmlFile;  // --html FILE, beside any other output
    xthost::preflight::Profile profile = xthost::preflight::DefaultProfile();
    std::string plugin;
    xthost::HostOptions host;
    std::string stateHome;
    std::vector<std::string> documents;
};

// Walks the picture boxes of the document at `path` through the picture
// window and checks each: `visit` is called with each entry in the order
// the window showed them. False with `error` when the document cannot be
// opened or the plug-in cannot be loaded.
bool WalkDocument(const ReportOptions& options, const std::string& path,
                  const std::function<void(ReportEntry&&)>& visit,
                  const std::function<void(std::size_t done, std::size_t total)>& progress,
                  std::string* error);

// The entries of one document sorted for reading: by page, and on a page
// in the order of the walk.
void SortByPage(std::vector<ReportEntry>& entries);

// The summary line: "12 pictures: 2 errors, 3 warnings, 1 note".
std::string SummaryLine(const ReportSummary& summary);

// The outputs. Each returns false when the output could not be written.
bool WriteTable(std::FILE* out, const std::vector<ReportEntry>& entries,
                const ReportSummary& summary, bool colour);
// One JSON object a line, one a picture box, then the summary object.
bool WriteJson(std::FILE* out, const std::vector<ReportEntry>& entries,
               const ReportSummary& summary);
bool WriteCsv(std::FILE* out, const std::vector<ReportEntry>& entries);
// One self-contained HTML page.
std::string HtmlPage(const std::vector<ReportEntry>& entries, const ReportSummary& summary,
                     const xthost::preflight::Profile& profile);

}  // namespace xthosttool
