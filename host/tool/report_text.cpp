// xthost report: the table a person reads at a terminal.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ReadingOutput.h"
#include "Report.h"

namespace xthosttool {

namespace {

const char* Colour(Severity severity)
{
    switch (severity) {
    case Severity::error: return "\033[1;31m";
    case Severity::warning: return "\033[33m";
    case Severity::note: return "\033[36m";
    }
    return "";
}
constexpr const char* kPlain = "\033[0m";

// The number of characters a UTF-8 text takes at a terminal (one a code
// point: the texts of the window are letters, no wide characters).
std::size_t Width(const std::string& text)
{
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Pad(const std::string& text, std::size_t width)
{
    std::size_t shown = Width(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

// A text cut to `width` characters at a character boundary, "…" at its end.
std::string Cut(const std::string& text, std::size_t width)
{
    if (Width(text) <= width)
        return text;
    std::string cut;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && ++shown > width - 1)
            break;
        cut += text[i];
    }
    return cut + "\u2026";
}

std::string Row(const ReportEntry& entry, const char* key)
{
    const xthost::PictureWindowRow* row = entry.reading.row(key);
    return row != nullptr ? row->text : std::string();
}

struct Line {
    std::vector<std::string> cells;
    const ReportEntry* entry;
};

}  // namespace

std::string SummaryLine(const ReportSummary& summary)
{
    auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string line = count(summary.pictures, "picture", "pictures") + ": " +
                       count(summary.errors, "error", "errors") + ", " +
                       count(summary.warnings, "warning", "warnings") + ", " +
                       count(summary.notes, "note", "notes");
    if (summary.notPrinted > 0)
        line += "; " + count(summary.notPrinted, "picture", "pictures") + " not printed";
    if (!summary.failures.empty())
        line +=
            "; " + count(summary.failures.size(), "document", "documents") + " could not be opened";
    return line;
}

bool WriteTable(std::FILE* out, const std::vector<ReportEntry>& entries,
                const ReportSummary& summary, bool colour)
{
    const std::vector<std::string> heads = {"PAGE", "BOX", "FILE", "MODE", "EFFECTIVE", "SCALE"};
    std::vector<Line> lines;
    for (const ReportEntry& entry : entries) {
        std::string effective;
        std::optional<double> across = entry.reading.number("effectiveHorizontal");
        std::optional<double> down = entry.reading.number("effectiveVertical");
        if (across && down)
            effective = NumberText(std::floor(*across + 0.5)) + " \u00D7 " +
                        NumberText(std::floor(*down + 0.5)) + " ppi";
        else
            effective = Row(entry, "resolution");
        std::string name = entry.boxName.empty() ? std::to_string(entry.box)
                                                 : std::to_string(entry.box) + " " + entry.boxName;
        lines.push_back({{entry.page, Cut(name, 24), Cut(Row(entry, "fileName"), 32),
                          Row(entry, "colourMode"), effective, Row(entry, "scale")},
                         &entry});
    }
    std::vector<std::size_t> widths;
    for (const std::string& head : heads)
        widths.push_back(head.size());
    for (const Line& line : lines)
        for (std::size_t i = 0; i < line.cells.size(); ++i)
            widths[i] = std::max(widths[i], Width(line.cells[i]));

    std::string text;
    std::string document;
    auto header = [&] {
        std::string head;
        for (std::size_t i = 0; i < heads.size(); ++i)
            head += Pad(heads[i], widths[i]) + "  ";
        text += head + "PROBLEMS\n";
    };
    std::size_t indent = 0;
    for (std::size_t w : widths)
        indent += w + 2;
    bool apart = false;
    for (int pass = 0; pass < 2; ++pass) {  // printed pictures, then those apart
        for (const Line& line : lines) {
            const ReportEntry& entry = *line.entry;
            if (entry.printed() == (pass == 1))
                continue;
            if (pass == 1 && !apart) {
                text += "\nNot printed (listed apart, not counted):\n";
                apart = true;
                document.clear();
            }
            if (entry.document != document) {
                text += (document.empty() && text.empty() ? "" : "\n") + entry.document + "\n";
                document = entry.document;
                header();
            }
            std::string cells;
            for (std::size_t i = 0; i < line.cells.size(); ++i)
                cells += Pad(line.cells[i], widths[i]) + "  ";
            std::vector<std::string> notes;
            if (!entry.printed())
                notes.push_back(entry.notPrinted);
            for (const Problem& problem : entry.problems) {
                std::string said = std::string(xthost::preflight::SeverityName(problem.severity)) +
                                   " " + problem.check + ": " + problem.reason;
                if (colour && entry.printed())
                    said = Colour(problem.severity) + said + kPlain;
                notes.push_back(said);
            }
            if (notes.empty())
                notes.push_back(colour ? std::string("\033[32mok") + kPlain : "ok");
            text += cells + notes.front() + "\n";
            for (std::size_t i = 1; i < notes.size(); ++i)
                text += std::string(indent, ' ') + notes[i] + "\n";
        }
    }
    for (const ReportFailure& failure : summary.failures)
        text += "\n" + failure.document + ": cannot be opened: " + failure.reason + "\n";
    text += "\n" + SummaryLine(summary) + "\n";
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace xthosttool
