// xthost report: one self-contained HTML page (no network, no script):
// the summary at the top, then the pictures page by page, those with errors
// first, each with its preview, the window's rows and its problems.
#include <algorithm>
#include <map>

#include "ReadingOutput.h"
#include "Report.h"

namespace xthosttool {

namespace {

std::string Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string Base64(const std::string& bytes)
{
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned n = (unsigned(static_cast<unsigned char>(bytes[i])) << 16) |
                     (unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                     unsigned(static_cast<unsigned char>(bytes[i + 2]));
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += kDigits[(n >> 6) & 63];
        out += kDigits[n & 63];
    }
    if (i < bytes.size()) {
        unsigned n = unsigned(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

constexpr const char* kStyle = R"(
body { font: 14px/1.4 sans-serif; margin: 24px; color: #222; background: #fafafa; }
h1 { font-size: 22px; margin: 0 0 8px; }
h2 { font-size: 17px; margin: 28px 0 8px; border-bottom: 1px solid #ccc; }
.summary { padding: 10px 14px; border-radius: 6px; background: #fff; border: 1px solid #ccc; }
.summary.failed { border-color: #c00; }
.count { display: inline-block; margin-right: 14px; font-weight: bold; }
.picture { display: flex; gap: 16px; background: #fff; border: 1px solid #ddd;
           border-left: 6px solid #3a3; border-radius: 6px; padding: 12px; margin: 10px 0; }
.picture.error { border-left-color: #c00; } .picture.warning { border-left-color: #d90; }
.picture.note { border-left-color: #39c; } .picture.apart { border-left-color: #999; opacity: .8; }
.preview { flex: 0 0 240px; display: flex; align-items: center; justify-content: center;
           min-height: 120px; background: #eee; }
.preview img { width: 232px; height: 232px; object-fit: contain; }
.nopreview { color: #888; font-style: italic; }
table { border-collapse: collapse; } td { padding: 1px 10px 1px 0; vertical-align: top; }
td.label { color: #666; text-align: right; white-space: nowrap; }
ul { margin: 6px 0 0; padding-left: 18px; }
li.error { color: #b00; } li.warning { color: #a60; } li.note { color: #27a; }
.sev { font-weight: bold; text-transform: uppercase; font-size: 11px; }
)";

const char* SeverityClass(const ReportEntry& entry)
{
    if (!entry.printed())
        return "apart";
    std::optional<Severity> worst = entry.worst();
    return worst ? xthost::preflight::SeverityName(*worst) : "ok";
}

std::string PictureCard(const ReportEntry& entry)
{
    std::string html = std::string("<section class=\"picture ") + SeverityClass(entry) + "\">\n";
    html += "<div class=\"preview\">";
    if (!entry.previewPNG.empty())
        html += "<img alt=\"preview of box " + std::to_string(entry.box) +
                "\" src=\"data:image/png;base64," + Base64(entry.previewPNG) + "\">";
    else
        html += "<span class=\"nopreview\">no preview</span>";
    html += "</div>\n<div>\n<table>\n";
    // Appended piece by piece: GCC 12 takes `const char* + std::string&&`
    // for an overlapping copy (-Wrestrict) when optimising.
    html += "<tr><td class=\"label\">Box</td><td>";
    html += std::to_string(entry.box);
    if (!entry.boxName.empty()) {
        html += ' ';
        html += Escape(entry.boxName);
    }
    html += "</td></tr>\n";
    for (const xthost::PictureWindowRow& row : entry.reading.rows)
        if (row.pictureFact)
            html += "<tr><td class=\"label\">" + Escape(row.label) + "</td><td>" +
                    Escape(row.text) + "</td></tr>\n";
    html += "</table>\n";
    if (!entry.printed() || !entry.problems.empty()) {
        html += "<ul>\n";
        if (!entry.printed())
            html += "<li>not printed: " + Escape(entry.notPrinted) + "</li>\n";
        for (const Problem& problem : entry.problems) {
            const char* severity = xthost::preflight::SeverityName(problem.severity);
            html += std::string("<li class=\"") + severity + "\"><span class=\"sev\">" + severity +
                    "</span> <code>" + Escape(problem.check) + "</code> " + Escape(problem.reason) +
                    "</li>\n";
        }
        html += "</ul>\n";
    }
    return html + "</div>\n</section>\n";
}

}  // namespace

std::string HtmlPage(const std::vector<ReportEntry>& entries, const ReportSummary& summary,
                     const xthost::preflight::Profile& profile)
{
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Picture report</title>\n<style>";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n<h1>Picture report</h1>\n";
    html += std::string("<div class=\"summary") + (summary.failed ? " failed" : "") + "\">\n";
    html += "<p>" + Escape(SummaryLine(summary)) + "</p>\n";
    html += std::string("<p>Intent: ") + xthost::preflight::IntentName(profile.intent) +
            "; fails on: " + xthost::preflight::SeverityName(summary.failOn) + " (" +
            (summary.failed ? "failed" : "passed") + ")</p>\n";
    for (const ReportFailure& failure : summary.failures)
        html += "<p class=\"error\">" + Escape(failure.document) +
                ": cannot be opened: " + Escape(failure.reason) + "</p>\n";
    html += "</div>\n";

    // Page by page in the order of the entries (sorted by page), errors
    // first on each page; the pictures that do not print last.
    std::vector<const ReportEntry*> order;
    for (const ReportEntry& entry : entries)
        order.push_back(&entry);
    auto rank = [](const ReportEntry* entry) {
        if (!entry->printed())
            return -1;
        std::optional<Severity> worst = entry->worst();
        return worst ? int(*worst) : -1;
    };
    // The entries of a page stand together (they are sorted by page).
    for (auto group = order.begin(); group != order.end();) {
        auto end = std::find_if(group, order.end(), [&group](const ReportEntry* entry) {
            return entry->document != (*group)->document || entry->page != (*group)->page;
        });
        std::stable_sort(group, end, [&rank](const ReportEntry* a, const ReportEntry* b) {
            return rank(a) > rank(b);
        });
        group = end;
    }
    std::string document, page;
    for (const ReportEntry* entry : order) {
        if (entry->document != document || entry->page != page) {
            document = entry->document;
            page = entry->page;
            html += "<h2>" + Escape(document) + " \u2014 " +
                    (entry->master ? "master page " : "page ") + Escape(page) + "</h2>\n";
        }
        html += PictureCard(*entry);
    }
    return html + "</body>\n</html>\n";
}

}  // namespace xthosttool
