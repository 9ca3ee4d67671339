// A dialog driver that reads the user's actions from text, one a line: the
// window part of xthost's session scripts, and of its --interactive mode
// (where a person types them).
//
//   click ITEM               a click on the item
//   press ITEM               a picture button pressed...
//   release ITEM [outside]   ...and released
//   choose ITEM ROW          a pop-up's row by index...
//   choose ITEM "TEXT"       ...or by its text
//   close                    the window's close box
//   show                     prints the window as text
//   snapshot NAME            writes the window as NAME.png, and as text in
//                            NAME.txt, in the snapshot folder (refused
//                            when none was set)
//   # ...                    a comment (blank lines too)
//
// Lines are read only while a window is up, from the front window's point
// of view; when an action opens another window, the lines that follow act
// on it until it closes. drive() returns when its window has closed or the
// input ends (the host then closes the window).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "host/DialogRuntime.h"

namespace xthost {

class ScriptDriver : public DialogDriver {
public:
    // `sourceName` names the input in errors ("session.txt:12: ...").
    // Interactive: prompts before each line and goes on after an error;
    // otherwise the first error stops the script.
    ScriptDriver(std::istream& in, std::ostream& out, std::string sourceName,
                 bool interactive = false);

    void setSnapshotFolder(std::filesystem::path folder) { snapshots_ = std::move(folder); }
    // Device pixels a window pixel in the PNG snapshots (2 unless set; 1 on
    // a display at 100 %, whose pixels the snapshot then shows).
    void setSnapshotScale(int scale) { snapshotScale_ = scale; }
    void drive(DialogSession& window) override;

    // Runs one window line on `window` (the actions above); empty on
    // success, else why not. For callers that read the lines themselves
    // (xthost's sessions, whose scripts mix window lines with others).
    std::string runLine(DialogSession& window, const std::string& line)
    {
        return run(window, line);
    }

    bool failed() const { return !error_.empty(); }
    // The first error, "SOURCE:LINE: why".
    const std::string& error() const { return error_; }
    int line() const { return line_; }

private:
    // Runs one line on the window; empty on success.
    std::string run(DialogSession& window, const std::string& line);

    std::istream& in_;
    std::ostream& out_;
    std::string source_;
    bool interactive_;
    std::filesystem::path snapshots_;  // none: snapshot lines are refused
    int snapshotScale_ = 2;
    std::string error_;
    int line_ = 0;
};

}  // namespace xthost
