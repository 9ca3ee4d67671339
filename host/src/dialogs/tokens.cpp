#include "dialogs/Tokens.h"

namespace xthost {

std::string EchoText(std::string_view text)
{
    // A control byte is shown as \xNN: a NUL or an escape sequence repeated
    // as it is would make "1<NUL>" look like "1" on a terminal.
    auto shown = [](unsigned char c) {
        if ((c >= 0x20 && c != 0x7F) || c == '\t')
            return std::string(1, char(c));
        static const char kHex[] = "0123456789ABCDEF";
        return std::string{'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    };
    std::string whole;
    for (unsigned char c : text)
        whole += shown(c);
    if (whole.size() <= kEchoLimit)
        return whole;
    std::string out;
    std::size_t used = 0;  // bytes of `text` shown
    for (; used < text.size(); ++used) {
        std::string piece = shown(static_cast<unsigned char>(text[used]));
        if (out.size() + piece.size() > kEchoLimit - 3)  // room for the three bytes of "…"
            break;
        out += piece;
    }
    // Back to the start of a character: UTF-8 continuation bytes are 10xxxxxx.
    while (used > 0 && used < text.size() &&
           (static_cast<unsigned char>(text[used]) & 0xC0) == 0x80) {
        --used;
        out.pop_back();
    }
    return out + "\xE2\x80\xA6";
}

bool ReadScriptLine(std::istream& in, std::string* line, bool* tooLong)
{
    *tooLong = false;
    line->clear();
    std::istream::sentry ready(in, true);
    if (!ready)
        return false;
    std::streambuf* bytes = in.rdbuf();
    for (;;) {
        const int c = bytes->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(line->empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
            return !line->empty();
        }
        if (c == '\n')
            return true;
        if (line->size() == kMaxScriptLine) {
            *tooLong = true;
            line->clear();
            return false;
        }
        line->push_back(char(c));
    }
}

void DropCarriageReturn(std::string* line)
{
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
}

// Returns false with `*error` set at the first fault; the tokens found before it stay in the
// vector.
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
        // A quote opens a text only at the start of a token, so ab"c is one plain word.
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                token.text.push_back(line[i++]);
            tokens->push_back(std::move(token));
            continue;
        }
        // Lets callers tell "12" from 12, and an empty text from none.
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
        // A backslash at the very end of the line also ends up here, as nothing follows it to
        // close the text.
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
