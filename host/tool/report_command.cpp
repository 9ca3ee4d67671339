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
#include "Report.h"
#include "commands.h"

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

bool Usage(const std::string& why)
{
    std::fprintf(stderr, "xthost report: %s\n", why.c_str());
    return false;
}

// "colour=300": a class and pixels per inch.
bool ParseLimit(const std::string& option, const std::string& text,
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
            return Usage(option + " " + text + ": pixels per inch, a number from 0 to 1000000");
        out->emplace_back(colourClass, ppi);
        return true;
    }
    return Usage(option + " is CLASS=PPI, CLASS one of colour, grey, oneBit: " + text);
}

bool ParseCheck(const std::string& text, Overrides* overrides)
{
    std::size_t equals = text.find('=');
    std::string name = text.substr(0, equals);
    bool known = false;
    for (const preflight::CheckInfo& check : preflight::Checks())
        known = known || name == check.name;
    if (!known || equals == std::string::npos)
        return Usage("--check is NAME=SEVERITY or NAME=off, NAME a check of docs/report.md: " +
                     text);
    std::string value = text.substr(equals + 1);
    preflight::CheckSetting setting;
    if (value == "off") {
        setting.on = false;
    } else if (std::optional<Severity> severity = preflight::SeverityNamed(value)) {
        setting.severity = *severity;
    } else {
        return Usage("--check " + text + ": the severity is error, warning, note or off");
    }
    overrides->checks.emplace_back(name, setting);
    return true;
}

// The arguments with each "--name=value" split in two.
std::vector<std::string> SplitValues(const std::vector<std::string>& args)
{
    std::vector<std::string> split;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            split.insert(split.end(), args.begin() + long(i), args.end());
            break;
        }
        std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            split.push_back(arg.substr(0, equals));
            split.push_back(arg.substr(equals + 1));
        } else {
            split.push_back(arg);
        }
    }
    return split;
}

bool ParseReportOptions(const std::vector<std::string>& given, ReportOptions* options,
                        Overrides* overrides)
{
    const std::vector<std::string> args = SplitValues(given);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string* out) {
            return TakeOptionValue("xthost report", args, i, out);
        };
        std::string text;
        if (arg == "--json") {
            options->format = ReportOptions::Format::json;
        } else if (arg == "--csv") {
            options->format = ReportOptions::Format::csv;
        } else if (arg == "--html") {
            if (!value(&options->htmlFile))
                return false;
        } else if (arg == "--profile") {
            if (!value(&overrides->profileFile))
                return false;
        } else if (arg == "--intent") {
            if (!value(&text))
                return false;
            overrides->intent = preflight::IntentNamed(text);
            if (!overrides->intent)
                return Usage("--intent is print or screen: " + text);
        } else if (arg == "--fail-on") {
            if (!value(&text))
                return false;
            overrides->failOn = preflight::SeverityNamed(text);
            if (!overrides->failOn)
                return Usage("--fail-on is error, warning or note: " + text);
        } else if (arg == "--min-ppi" || arg == "--max-ppi") {
            if (!value(&text) ||
                !ParseLimit(arg, text,
                            arg == "--min-ppi" ? &overrides->minima : &overrides->maxima))
                return false;
        } else if (arg == "--check") {
            if (!value(&text) || !ParseCheck(text, overrides))
                return false;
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
            options->documents.insert(options->documents.end(), args.begin() + long(i) + 1,
                                      args.end());
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else {
            options->documents.push_back(arg);
        }
    }
    if (options->documents.empty())
        return Usage("name at least one document (a Scribus document or a layout file)");
    if (options->plugin.empty())
        options->plugin = DefaultPluginPath();
    options->host.generation = GenerationForPlugin(options->plugin);
    return true;
}

// The profile: the defaults, then the file, then the command line.
bool MakeProfile(const Overrides& overrides, preflight::Profile* profile)
{
    std::string error;
    if (!overrides.profileFile.empty() &&
        !preflight::ReadProfile(overrides.profileFile, profile, &error))
        return Usage("--profile " + error);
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
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << page;
    out.close();
    if (!out) {
        std::fprintf(stderr, "xthost report: --html %s: cannot be written: %s\n", file.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

int RunReport(const std::vector<std::string>& args)
{
    ReportOptions options;
    Overrides overrides;
    if (!ParseReportOptions(args, &options, &overrides) ||
        !MakeProfile(overrides, &options.profile))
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
