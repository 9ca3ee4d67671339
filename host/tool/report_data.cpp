// xthost report: JSON and CSV for the programs that read a report.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "ReadingOutput.h"
#include "Report.h"

namespace xthosttool {

namespace {

bool Write(std::FILE* out, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

nlohmann::ordered_json ProblemsArray(const ReportEntry& entry)
{
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    for (const Problem& problem : entry.problems)
        problems.push_back({{"check", problem.check},
                            {"severity", xthost::preflight::SeverityName(problem.severity)},
                            {"reason", problem.reason}});
    return problems;
}

std::string ProblemsText(const ReportEntry& entry)
{
    std::string text;
    for (const Problem& problem : entry.problems) {
        if (!text.empty())
            text += "; ";
        text += std::string(xthost::preflight::SeverityName(problem.severity)) + " " +
                problem.check + ": " + problem.reason;
    }
    return text;
}

}  // namespace

bool WriteJson(std::FILE* out, const std::vector<ReportEntry>& entries,
               const ReportSummary& summary)
{
    for (const ReportEntry& entry : entries) {
        nlohmann::ordered_json object;
        object["document"] = entry.document;
        object["page"] = entry.page;
        object["masterPage"] = entry.master;
        object["box"] = entry.box;
        object["name"] = entry.boxName.empty() ? nlohmann::ordered_json()
                                               : nlohmann::ordered_json(entry.boxName);
        object["printed"] = entry.printed();
        object["notPrinted"] =
            entry.printed() ? nlohmann::ordered_json() : nlohmann::ordered_json(entry.notPrinted);
        object["counter"] = entry.reading.counter;
        nlohmann::ordered_json rows = nlohmann::ordered_json::object();
        for (const xthost::PictureWindowRow& row : entry.reading.rows)
            if (row.pictureFact)
                rows[row.key] = row.text;
        object["rows"] = rows;
        object["values"] = ValuesObject(entry.reading);
        object["problems"] = ProblemsArray(entry);
        if (!Write(out, JsonLine(object)))
            return false;
    }
    nlohmann::ordered_json total;
    total["summary"] = true;
    total["documents"] = summary.documents;
    total["pictures"] = summary.pictures;
    total["errors"] = summary.errors;
    total["warnings"] = summary.warnings;
    total["notes"] = summary.notes;
    total["notPrinted"] = summary.notPrinted;
    nlohmann::ordered_json failures = nlohmann::ordered_json::array();
    for (const ReportFailure& failure : summary.failures)
        failures.push_back({{"document", failure.document}, {"error", failure.reason}});
    total["unopened"] = failures;
    total["failOn"] = xthost::preflight::SeverityName(summary.failOn);
    total["failed"] = summary.failed;
    return Write(out, JsonLine(total));
}

bool WriteCsv(std::FILE* out, const std::vector<ReportEntry>& entries)
{
    std::vector<std::string> header = {"document", "page",    "masterPage", "box",
                                       "name",     "printed", "notPrinted"};
    std::vector<std::string> columns = ReadingColumns();
    header.insert(header.end(), columns.begin(), columns.end());
    header.insert(header.end(), {"worstSeverity", "problems"});
    if (!Write(out, CsvLine(header)))
        return false;
    for (const ReportEntry& entry : entries) {
        std::vector<std::string> fields = {entry.document,
                                           entry.page,
                                           entry.master ? "true" : "false",
                                           std::to_string(entry.box),
                                           entry.boxName,
                                           entry.printed() ? "true" : "false",
                                           entry.notPrinted};
        std::vector<std::string> reading = ReadingFields(entry.reading);
        fields.insert(fields.end(), reading.begin(), reading.end());
        std::optional<Severity> worst = entry.worst();
        fields.emplace_back(worst ? xthost::preflight::SeverityName(*worst) : "");
        fields.push_back(ProblemsText(entry));
        if (!Write(out, CsvLine(fields)))
            return false;
    }
    return true;
}

}  // namespace xthosttool
