// xthost report: the command. Reads the options and the profile, walks each
// document through the picture window, and writes the report. Exit status:
// 0 when nothing printed reaches the --fail-on severity, 1 when something
// does, 2 for a usage error or a document that cannot be opened (the other
// documents are reported all the same).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Inspect.h"
#include "OptionTable.h"
#include "Report.h"
#include "commands.h"
#include "host/OutputFiles.h"

namespace xthosttool {

namespace {

namespace preflight = xthost::preflight;

// What the command line says over the profile: applied after the profile
// file, whatever their order.
struct Overrides {
    std::string profileFile;
    std::optional<preflight::Intent> intent;
    std::optional<Severity> failOn;
    std::vector<std::pair<preflight::ColourClass, double>> minima, maxima;
    std::vector<std::pair<std::string, preflight::CheckSetting>> checks;
};

constexpr const char* kReportDescription =
    "Opens each DOCUMENT (a layout file or a Scribus document), walks its picture\n"
    "boxes in the plug-in's own order through the picture window (stepping across\n"
    "spreads, then master pages), reads each window and checks the picture:\n"
    "effective resolution per axis against a minimum and a maximum for colour, grey\n"
    "and one-bit pictures (CLASS colour, grey, oneBit), non-proportional scale,\n"
    "missing, modified or unreachable files, colour mode and profile against the\n"
    "intent, GIF and indexed colour in print. Pictures on the pasteboard or on\n"
    "hidden or non-printing layers are listed apart and not counted.\n"
    "Prints a table sorted by page (coloured at a terminal unless NO_COLOR is set)\n"
    "and a summary line. --profile FILE reads thresholds and severities\n"
    "(docs/report.md names every check, its default and its reason); the options\n"
    "override it. A progress line is kept on standard error when it is a terminal\n"
    "and a document's walk is longer than a second.\n"
    "Exit status: 0 when nothing printed reaches the --fail-on severity (default\n"
    "error), 1 when something does, 2 for a usage error or a document that cannot\n"
    "be opened (the others are still reported).\n";

// "colour=300": a class and pixels per inch.
std::string ParseLimit(const char* option, const std::string& text,
                       std::vector<std::pair<preflight::ColourClass, double>>* out)
{
    std::size_t equals = text.find('=');
    std::string name = text.substr(0, equals);
    for (preflight::ColourClass colourClass : preflight::kColourClasses) {
        if (name != preflight::ColourClassName(colourClass) || equals == std::string::npos)
            continue;
        char* end = nullptr;
        std::string number = text.substr(equals + 1);
        double ppi = std::strtod(number.c_str(), &end);
        if (end == number.c_str() || *end != '\0' || !(ppi >= 0 && ppi <= 1e6))
            return std::string(option) + " " + text +
                   ": pixels per inch, a number from 0 to 1000000";
        out->emplace_back(colourClass, ppi);
        return {};
    }
    return std::string(option) + " is CLASS=PPI, CLASS one of colour, grey, oneBit: " + text;
}

std::string ParseCheck(const std::string& text, Overrides* overrides)
{
    std::size_t equals = text.find('=');
    std::string name = text.substr(0, equals);
    bool known = false;
    for (const preflight::CheckInfo& check : preflight::Checks())
        known = known || name == check.name;
    if (!known || equals == std::string::npos)
        return "--check is NAME=SEVERITY or NAME=off, NAME a check of docs/report.md: " + text;
    std::string value = text.substr(equals + 1);
    preflight::CheckSetting setting;
    if (value == "off") {
        setting.on = false;
    } else if (std::optional<Severity> severity = preflight::SeverityNamed(value)) {
        setting.severity = *severity;
    } else {
        return "--check " + text + ": the severity is error, warning, note or off";
    }
    overrides->checks.emplace_back(name, setting);
    return {};
}

CommandLine ReportCommandLine(ReportOptions* options, Overrides* overrides)
{
    auto format = [options](ReportOptions::Format chosen) {
        return [options, chosen](const std::string&) {
            options->format = chosen;
            return std::string();
        };
    };
    CommandLine line{"report", "[--] DOCUMENT...", kReportDescription, {}};
    line.options = {
        {"--json", 0, nullptr, "one JSON object a picture box, then a summary object",
         format(ReportOptions::Format::json)},
        {"--csv", 0, nullptr, "a table with a header row, one line a picture box",
         format(ReportOptions::Format::csv)},
        {"--html", 0, "FILE", "writes one self-contained HTML page with the previews",
         StoreOption(&options->htmlFile)},
        {"--profile", 0, "FILE", "thresholds and severities (docs/report.md)",
         StoreOption(&overrides->profileFile)},
        {"--intent", 0, "print|screen", "what the job is for (default print)",
         [overrides](const std::string& value) {
             overrides->intent = preflight::IntentNamed(value);
             return overrides->intent ? std::string() : "--intent is print or screen: " + value;
         }},
        {"--fail-on", 0, "SEVERITY", "error (default), warning or note: what makes the\nstatus 1",
         [overrides](const std::string& value) {
             overrides->failOn = preflight::SeverityNamed(value);
             return overrides->failOn ? std::string()
                                      : "--fail-on is error, warning or note: " + value;
         }},
        {"--min-ppi", 0, "CLASS=PPI", "the lowest effective resolution of a class",
         [overrides](const std::string& value) {
             return ParseLimit("--min-ppi", value, &overrides->minima);
         },
         true},
        {"--max-ppi", 0, "CLASS=PPI", "the highest effective resolution of a class",
         [overrides](const std::string& value) {
             return ParseLimit("--max-ppi", value, &overrides->maxima);
         },
         true},
        {"--check", 0, "NAME=SEVERITY|off", "a check's severity, or leaves it out",
         [overrides](const std::string& value) { return ParseCheck(value, overrides); }, true},
        {"--plugin", 0, "PATH", "the plug-in build to load", StoreOption(&options->plugin)},
        {"--config-home", 0, "DIR", "keeps the plug-in's preferences under DIR",
         [options](const std::string& value) {
             options->host.configHome = value;
             return std::string();
         }},
        {"--state-home", 0, "DIR", "keeps the folder ids under DIR (as for run)",
         StoreOption(&options->stateHome)},
    };
    return line;
}

// -1 to go on, else the exit status.
int ParseReportCommandLine(const std::vector<std::string>& args, ReportOptions* options,
                           Overrides* overrides)
{
    if (int done =
            ParseCommandLine(ReportCommandLine(options, overrides), args, &options->documents);
        done >= 0)
        return done;
    if (options->documents.empty())
        return UsageError("report", "name at least one document (a Scribus document or a "
                                    "layout file)");
    if (options->plugin.empty())
        options->plugin = DefaultPluginPath();
    options->host.generation = GenerationForPlugin(options->plugin);
    return -1;
}

// The profile: the defaults, then the file, then the command line.
bool MakeProfile(const Overrides& overrides, preflight::Profile* profile)
{
    std::string error;
    if (!overrides.profileFile.empty() &&
        !preflight::ReadProfile(overrides.profileFile, profile, &error)) {
        std::fprintf(stderr, "xthost report: --profile %s\n", error.c_str());
        return false;
    }
    if (overrides.intent)
        profile->intent = *overrides.intent;
    if (overrides.failOn)
        profile->failOn = *overrides.failOn;
    for (const auto& [colourClass, ppi] : overrides.minima)
        profile->resolution[colourClass].min = ppi;
    for (const auto& [colourClass, ppi] : overrides.maxima)
        profile->resolution[colourClass].max = ppi;
    for (const auto& [name, setting] : overrides.checks)
        profile->checks[name] = setting;
    return true;
}

void Count(const ReportEntry& entry, ReportSummary* summary)
{
    if (!entry.printed()) {
        ++summary->notPrinted;
        return;
    }
    ++summary->pictures;
    for (const Problem& problem : entry.problems) {
        switch (problem.severity) {
        case Severity::error: ++summary->errors; break;
        case Severity::warning: ++summary->warnings; break;
        case Severity::note: ++summary->notes; break;
        }
        if (problem.severity >= summary->failOn)
            summary->failed = true;
    }
}

// Colour at a terminal, unless NO_COLOR is set to anything (no-color.org).
bool UseColour()
{
    const char* noColour = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) == 1 && (noColour == nullptr || *noColour == '\0');
}

bool WriteHtml(const std::string& file, const std::string& page)
{
    std::string error;
    if (!xthost::WriteWholeFile(file, page, &error)) {
        std::fprintf(stderr, "xthost report: --html %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string ReportHelp()
{
    ReportOptions options;
    Overrides overrides;
    return HelpText(ReportCommandLine(&options, &overrides));
}

int RunReport(std::vector<std::string> args)
{
    ReportOptions options;
    Overrides overrides;
    if (int done = ParseReportCommandLine(args, &options, &overrides); done >= 0)
        return done;
    if (!MakeProfile(overrides, &options.profile))
        return 2;

    ReportSummary summary;
    summary.failOn = options.profile.failOn;
    std::vector<ReportEntry> entries;
    for (const std::string& document : options.documents) {
        std::vector<ReportEntry> found;
        std::optional<ProgressLine> progress;
        std::string error;
        bool walked = WalkDocument(
            options, document, [&found](ReportEntry&& entry) { found.push_back(std::move(entry)); },
            [&progress](std::size_t done, std::size_t total) {
                if (!progress)
                    progress.emplace(total, "xthost report", "pictures");
                progress->advance(done);
            },
            &error);
        progress.reset();
        if (!walked) {
            // The layout reader's errors name the file already.
            if (error.rfind(document + ": ", 0) == 0)
                error.erase(0, document.size() + 2);
            std::fprintf(stderr, "xthost report: %s: %s\n", document.c_str(), error.c_str());
            summary.failures.push_back({document, error});
            continue;
        }
        ++summary.documents;
        SortByPage(found);
        for (ReportEntry& entry : found) {
            Count(entry, &summary);
            entries.push_back(std::move(entry));
        }
    }

    bool written = true;
    switch (options.format) {
    case ReportOptions::Format::table:
        written = WriteTable(stdout, entries, summary, UseColour());
        break;
    case ReportOptions::Format::json: written = WriteJson(stdout, entries, summary); break;
    case ReportOptions::Format::csv: written = WriteCsv(stdout, entries); break;
    }
    if (!options.htmlFile.empty() &&
        !WriteHtml(options.htmlFile, HtmlPage(entries, summary, options.profile)))
        written = false;
    if (!written)
        return 2;
    if (!summary.failures.empty())
        return 2;
    return summary.failed ? 1 : 0;
}

}  // namespace xthosttool
