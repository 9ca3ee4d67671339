// Splitting a line of the host's text formats (window descriptions, dialog
// scripts) into words and quoted texts.
#pragma once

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

// `text` as repeated in a message: at most kEchoLimit bytes, cut at a UTF-8
// character boundary and ended with "…" when cut, so that a huge line gives
// a short message and a cut never splits a character.
std::string EchoText(std::string_view text);

// A line as std::getline read it, without the carriage return of a CRLF
// line end (scripts written on Windows, or by editors that keep CRLF).
void DropCarriageReturn(std::string* line);

}  // namespace xthost
