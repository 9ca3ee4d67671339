// Window actions read from a script or typed at the terminal.
#include "host/ScriptDriver.h"

#include "host/OutputFiles.h"

#include <charconv>
#include <fstream>
#include <istream>
#include <ostream>

#include "dialogs/Tokens.h"

namespace xthost {

namespace {

// The whole token must be a number that fits: "12a" and an overflowing number are refused. A
// quoted token is never one, so choose 4 2 takes row 2 and choose 4 "2" the row whose text is 2.
bool Number(const Token& token, SInt32* value)
{
    if (token.quoted)
        return false;
    const char* end = token.text.data() + token.text.size();
    auto [stop, ec] = std::from_chars(token.text.data(), end, *value);
    return ec == std::errc() && stop == end;
}

constexpr const char* kUsage =
    "actions: click ITEM, press ITEM, release ITEM [outside], choose ITEM ROW|\"TEXT\", "
    "close, show, snapshot NAME";

}  // namespace

ScriptDriver::ScriptDriver(std::istream& in, std::ostream& out, std::string sourceName,
                           bool interactive)
    : in_(in), out_(out), source_(std::move(sourceName)), interactive_(interactive)
{
}

void ScriptDriver::drive(DialogSession& window)
{
    if (interactive_)
        out_ << window.snapshotText();
    while (window.isOpen() && !failed()) {
        if (interactive_)
            out_ << "window " << window.windowID() << "> " << std::flush;
        std::string line;
        bool tooLong = false;
        if (!ReadScriptLine(in_, &line, &tooLong)) {
            if (tooLong)
                error_ =
                    source_ + ":" + std::to_string(++line_) + ": longer than a line can be (1 MB)";
            return;
        }
        DropCarriageReturn(&line);
        ++line_;
        std::string why = run(window, line);
        if (why.empty())
            continue;
        std::string error = source_ + ":" + std::to_string(line_) + ": " + why;
        if (interactive_)
            out_ << error << "\n";
        else
            error_ = error;
    }
}

std::string ScriptDriver::run(DialogSession& window, const std::string& line)
{
    std::vector<Token> tokens;
    std::string error;
    if (!Tokenize(line, &tokens, &error))
        return error;
    if (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#'))
        return {};
    const std::string& verb = tokens[0].text;
    SInt32 item = 0;
    bool hasItem = tokens.size() >= 2 && Number(tokens[1], &item);
    auto need = [&](size_t count, bool itemFirst) {
        return tokens.size() == count && (!itemFirst || hasItem);
    };
    ActionResult result;
    if (verb == "click" && need(2, true))
        result = window.click(item);
    else if (verb == "press" && need(2, true))
        result = window.press(item);
    else if (verb == "release" && need(2, true))
        result = window.release(item, true);
    else if (verb == "release" && need(3, true) && tokens[2].text == "outside")
        result = window.release(item, false);
    else if (verb == "choose" && need(3, true)) {
        SInt32 row = 0;
        result = Number(tokens[2], &row) ? window.choose(item, row)
                                         : window.choose(item, tokens[2].text);
    } else if (verb == "close" && need(1, false))
        result = window.close();
    else if (verb == "show" && need(1, false))
        out_ << window.snapshotText();
    else if (verb == "snapshot" && need(2, false)) {
        const std::string& name = tokens[1].text;
        if (name.empty() || name.find('/') != std::string::npos || name[0] == '.')
            return "a snapshot's name is a plain file name";
        if (snapshots_.empty())
            return "no snapshot folder (xthost run --snapshot DIR) for \"" + EchoText(name) + "\"";
        std::filesystem::path file = snapshots_ / (name + ".png");
        if (!window.writeSnapshotPNG(file, &error, snapshotScale_))
            return error;
        if (!WriteWholeFile(snapshots_ / (name + ".txt"), window.snapshotText(), &error))
            return error;
        out_ << "snapshot " << file.string() << "\n";
    } else
        return "cannot read \"" + EchoText(line) + "\" (" + kUsage + ")";
    return result.error;
}

}  // namespace xthost
