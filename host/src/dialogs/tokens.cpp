#include "dialogs/Tokens.h"

namespace xthost {

bool Tokenize(std::string_view line, std::vector<Token>* tokens, std::string* error)
{
    tokens->clear();
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        Token token;
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                token.text.push_back(line[i++]);
            tokens->push_back(std::move(token));
            continue;
        }
        token.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size() && !closed) {
            char c = line[i++];
            if (c == '"') {
                closed = true;
            } else if (c != '\\') {
                token.text.push_back(c);
            } else if (i < line.size()) {
                char escaped = line[i++];
                if (escaped == 'n') {
                    token.text.push_back('\n');
                } else if (escaped == '"' || escaped == '\\') {
                    token.text.push_back(escaped);
                } else {
                    *error =
                        std::string("unknown escape \\") + escaped + " (only \\\", \\\\ and \\n)";
                    return false;
                }
            }
        }
        if (!closed) {
            *error = "text without its closing quote";
            return false;
        }
        if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            *error = "a blank must follow a quoted text";
            return false;
        }
        tokens->push_back(std::move(token));
    }
    return true;
}

}  // namespace xthost
