// Splitting a line of the host's text formats (window descriptions, dialog
// scripts) into words and quoted texts.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace xthost {

struct Token {
    std::string text;
    bool quoted = false;
};

// Words are separated by blanks; a text in double quotes may hold blanks and
// the escapes \" \\ \n. False with `error` for an unclosed text or an
// unknown escape.
bool Tokenize(std::string_view line, std::vector<Token>* tokens, std::string* error);

// How much of a line or an argument is repeated in a message or a
// transcript, in bytes.
inline constexpr std::size_t kEchoLimit = 120;

// `text` as repeated in a message: its control bytes as \xNN (a tab as it
// is), at most kEchoLimit bytes, cut at a UTF-8 character boundary and ended
// with "…" when cut, so that a huge line gives a short message, a cut never
// splits a character and what is shown is what was written.
std::string EchoText(std::string_view text);

// The longest line a session or dialog script may have, in bytes.
inline constexpr std::size_t kMaxScriptLine = 1024 * 1024;

// Reads a line as std::getline does, but never more than kMaxScriptLine
// bytes of it: false at the end of the input, and false with *tooLong set
// for a longer line (the input is then left inside it).
bool ReadScriptLine(std::istream& in, std::string* line, bool* tooLong);

// A line as std::getline read it, without the carriage return of a CRLF
// line end (scripts written on Windows, or by editors that keep CRLF).
void DropCarriageReturn(std::string* line);

}  // namespace xthost
