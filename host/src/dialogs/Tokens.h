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

}  // namespace xthost
