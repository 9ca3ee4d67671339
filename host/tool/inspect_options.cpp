// xthost inspect's command line: its options, how each is read, and the
// help made from them.
#include <cstdlib>
#include <string>
#include <utility>

#include "Inspect.h"
#include "OptionTable.h"
#include "commands.h"

namespace xthosttool {

namespace {

constexpr const char* kInspectDescription =
    "Puts each FILE into a picture box of a layout of its own (scale 100 %, or\n"
    "--scale), opens the picture window on it through the plug-in's item of the\n"
    "Style menu, prints the window's rows and closes the layout. Files are shown in\n"
    "the order given, then those of --files-from.\n"
    "--json prints one JSON object a line, one per file, with the keys sourceFile\n"
    "(the FILE as given), path, fileName, format, fileSize, dimensions, scale,\n"
    "colourMode, resolution, colourProfile, modified, kind and application: each the\n"
    "text of its item as the window shows it (path: the rows of the path pop-up, from\n"
    "the volume down to the file, joined by ':'), and values: the numbers and\n"
    "keywords behind the rows (docs/report.md), null where the window shows none.\n"
    "A file that cannot be shown gets the object {\"sourceFile\": FILE, \"error\":\n"
    "REASON}, and the reason also goes to standard error.\n"
    "--csv prints the same as a table: a header row, then one line a file (RFC 4180).\n"
    "A folder is refused unless -r is given. -r walks it and its subfolders in sorted\n"
    "order: a link to a file is followed, a link to a folder is not walked (it is\n"
    "named on standard error), files of no picture format are passed over, and a\n"
    "file that cannot be read is refused. \"-\" names no file: pictures are read from\n"
    "files, and --files-from - reads their names from standard input.\n"
    "At the end of a batch, \"N pictures shown, M refused\" goes to standard error\n"
    "when it is a terminal (or with --summary), and while a batch runs longer than a\n"
    "second a progress line is kept there.\n"
    "Nothing is launched or revealed, and the preferences are kept in a temporary\n"
    "folder unless --config-home is given.\n"
    "Exit status: 0 when every file was shown, 1 when one was refused or a run\n"
    "failed, 2 for a usage error.\n";

bool ParsePercent(const std::string& text, Fixed* out)
{
    char* end = nullptr;
    double percent = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(percent >= 0.1 && percent <= 32767.0))
        return false;
    *out = static_cast<Fixed>(percent / 100.0 * 65536.0 + 0.5);
    return true;
}

std::string ParseUnits(const std::string& text, InspectOptions* options)
{
    char* end = nullptr;
    long row = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || row < 0 || row > 6 || row == 1)
        return "--units is a row of the units pop-up: 0 document units, 2 inches, 3 millimetres, "
               "4 centimetres, 5 points, 6 picas";
    options->units = SInt32(row);
    return {};
}

std::string ParseScale(const std::string& scale, InspectOptions* options)
{
    options->scaleText = scale;
    size_t comma = scale.find(',');
    std::string horizontal = scale.substr(0, comma);
    std::string vertical = comma == std::string::npos ? horizontal : scale.substr(comma + 1);
    if (!ParsePercent(horizontal, &options->horizontalScale) ||
        !ParsePercent(vertical, &options->verticalScale))
        return "--scale is H[,V], percentages from 0.1 to 32767: " + scale;
    return {};
}

std::string ParseJobs(const std::string& text, InspectOptions* options)
{
    char* end = nullptr;
    unsigned long jobs = std::strtoul(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || jobs < 1 || jobs > 256)
        return "--jobs is a number of processes, 1 to 256";
    options->jobs = unsigned(jobs);
    return {};
}

// Whether the command line holds together once every option is read; the
// usage error when not.
std::string CheckInspectOptions(InspectOptions* options)
{
    if (options->operands.empty() && options->filesFrom.empty() && !options->worker)
        return "name at least one picture file";
    if (!options->trace.empty() && options->jobs > 1)
        return "--trace follows one host process: use it with --jobs 1";
    if (options->nulSeparated && options->filesFrom.empty())
        return "-0 is the form of the names of --files-from FILE";
    if (options->plugin.empty())
        options->plugin = DefaultPluginPath();
    options->host.generation = GenerationForPlugin(options->plugin);
    return {};
}

}  // namespace

CommandLine InspectCommandLine(InspectOptions* options)
{
    CommandLine line{"inspect", "[--] FILE...", kInspectDescription, {}};
    line.options = {
        {"--json", 0, nullptr, "one JSON object a line instead of text blocks",
         SetOption(&options->json)},
        {"--csv", 0, nullptr, "a table with a header row instead of text blocks",
         SetOption(&options->csv)},
        {"--units", 0, "ROW",
         "picks row ROW of the units pop-up: 0 document units,\n2 in, 3 mm, 4 cm, 5 pt, 6 pc",
         [options](const std::string& value) { return ParseUnits(value, options); }},
        {"--scale", 0, "H[,V]", "the picture's scale in percent, across and down",
         [options](const std::string& value) { return ParseScale(value, options); }},
        {"--recursive", 'r', nullptr, "walks the folders named", SetOption(&options->recursive)},
        {"--files-from", 0, "FILE",
         "inspects the files named in FILE, one a line (- for\nstandard input)",
         StoreOption(&options->filesFrom)},
        {"--null", '0', nullptr,
         "the names of --files-from end with a NUL, as find\n-print0 "
         "writes them",
         SetOption(&options->nulSeparated)},
        {"--summary", 0, nullptr,
         "\"N pictures shown, M refused\" even when standard error\nis "
         "no terminal",
         SetOption(&options->summary)},
        {"--jobs", 'j', "N", "inspects with N host processes at once, printing in\nthe same order",
         [options](const std::string& value) { return ParseJobs(value, options); }},
        {"--plugin", 0, "PATH", "the plug-in build to load", StoreOption(&options->plugin)},
        {"--config-home", 0, "DIR", "keeps the plug-in's preferences under DIR",
         [options](const std::string& value) {
             options->host.configHome = value;
             return std::string();
         }},
        {"--state-home", 0, "DIR", "keeps the folder ids under DIR (as for run)",
         StoreOption(&options->stateHome)},
        {"--trace", 0, "FILE",
         "writes each host operation called to FILE (- for\nstandard error); with --jobs 1 only",
         StoreOption(&options->trace)},
        {"--worker", 0, nullptr, "", SetOption(&options->worker), false, true},
    };
    return line;
}

int ParseInspectCommandLine(std::vector<std::string>&& args, InspectOptions* options)
{
    if (int done =
            ParseCommandLine(InspectCommandLine(options), std::move(args), &options->operands);
        done >= 0)
        return done;
    if (std::string why = CheckInspectOptions(options); !why.empty())
        return UsageError("inspect", why);
    return -1;
}

std::string InspectHelp()
{
    InspectOptions options;
    return HelpText(InspectCommandLine(&options));
}

}  // namespace xthosttool
