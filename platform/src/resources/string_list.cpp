/*
 * Reads numbered string lists from a text, one line at a time. A "[<id>]" line selects the current
 * list, and each entry line after it is stored there once its number, its UTF-8 form and its
 * escapes have been checked. The first bad line ends the parse with a message that gives its line
 * number; whatever earlier lines stored stays in the caller's lists.
 */
#include <platform/StringList.h>
#include <platform/Unicode.h>

#include <charconv>
#include <optional>

namespace macsys {
namespace {

bool Unescape(std::string_view text, std::string* out)
{
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out->push_back(text[i]);
            continue;
        }
        // The character after a backslash is consumed here, so a backslash at the very end has
        // nothing to escape and fails.
        if (++i == text.size())
            return false;
        switch (text[i]) {
        case 't': out->push_back('\t'); break;
        case 'n': out->push_back('\n'); break;
        case '\\': out->push_back('\\'); break;
        default: return false;
        }
    }
    return true;
}

bool ParseNumber(std::string_view text, SInt32* value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    // Both tests are needed: from_chars stops at the first character it can't use, so "12x" yields
    // 12 with end short of the text. An empty or overflowing number sets ec.
    return ec == std::errc() && end == text.data() + text.size();
}

bool IsUTF8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();)
        if (!DecodeUTF8(text, pos))
            return false;
    return true;
}

}  // namespace

bool ParseStringLists(std::string_view text, StringLists* lists, std::string* error)
{
    std::optional<SInt32> list;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto fail = [&](const char* why) {
            *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        };
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            SInt32 id = 0;
            if (line.size() < 2 || line.back() != ']' ||
                !ParseNumber(line.substr(1, line.size() - 2), &id))
                return fail("a list header is \"[<number>]\"");
            // A repeated header reopens its list, and a header without entries still leaves an
            // empty list behind.
            list = id;
            (*lists)[id];
            continue;
        }
        const std::size_t tab = line.find('\t');
        SInt32 index = 0;
        if (tab == std::string_view::npos || !ParseNumber(line.substr(0, tab), &index) || index < 1)
            return fail("an entry is \"<number from 1><TAB><text>\"");
        if (!list)
            return fail("entry before any \"[<list id>]\" header");
        if (!IsUTF8(line.substr(tab + 1)))
            return fail("text is not UTF-8");
        std::string value;
        if (!Unescape(line.substr(tab + 1), &value))
            return fail("unknown escape (only \\t, \\n and \\\\)");
        // emplace leaves an existing entry alone, so a number used twice in one list is reported
        // rather than overwritten.
        if (!(*lists)[*list].emplace(index, std::move(value)).second)
            return fail("entry given twice");
    }
    return true;
}

}  // namespace macsys
