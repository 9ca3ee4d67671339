// A session with the host, as a person has it: select boxes, open the
// host's menus and a box's context menu, choose items, and work the windows
// that opens. xthost run reads one from a script file, or from the terminal
// with --interactive. One action a line; a word or a text in double quotes
// (escapes \" \\ \n) per argument.
//
// While no window is up:
//   select BOX               selects the box with that id or item name in the front document
//   menu style|utilities|item|ID
//                            opens a host menu (11, 9, 13 or ID), after the
//                            host's menu update, and lists its items
//   context                  opens the selected box's context menu and lists it
//   choose N                 chooses item N (from 1) of the menu opened last,
//   choose "TEXT"            or its item with that text; this may open a window
//   layout                   lists the spreads, their boxes and the selection
//   chooser PATH             the next file chooser answers PATH (an item of
//                            a kind it does not offer is refused, an error)...
//   chooser cancel           ...or is cancelled
//   alert N                  the next alert answers item N (1 default, 2 cancel,
//                            3 other)
//   double-click BOX         two mouse-downs at the centre of the box's frame,
//                            6 ticks apart (the layout first shows the box's
//                            page when the centre is not in the window)
//   mouse-down X Y [shift] [option] [command] [control]
//                            a mouse-down at the global point with the keys held
//   wait TICKS               lets TICKS ticks (1/60 s) pass
//   tool N                   chooses the host's tool mode N (16: content tool)
//   front palette|modal|alert|layout
//                            brings a palette, a modal window or an alert over
//                            the layout window, or takes them away
//   # ...                    a comment (blank lines too)
// While a window is up, the window lines of host/ScriptDriver.h (click,
// press, release, choose ITEM ROW|"TEXT", close, show, snapshot NAME) act on
// the front window, and wait TICKS lets time pass; a window that a line opens takes the lines that
// follow until it closes.
//
// The session prints each window as text when it is shown, the items that
// changed after each action in it, a line when it closes, the host commands that ran, and every
// desktop request the plug-in made (beeps, launches, reveals, URLs, choosers, alerts) as they
// happen.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <Events.h>
#include <Menus.h>
#include <platform/DesktopBackend.h>

#include "host/DialogRuntime.h"
#include "host/ScriptDriver.h"

namespace xthost {

class Host;
class RecordedDesktop;
class Document;
struct Box;
struct Token;

// One action of the session language.
struct SessionAction {
    const char* words;  // as typed: "select BOX"
    const char* what;   // what it does
    bool window;        // acts on the front window (else: with no window up)
};
// Every action the session reads, those of no window first.
const std::vector<SessionAction>& SessionActions();
// The actions as text, a line each, for help texts and the help action.
std::string SessionLanguageText();

class Session final : public DialogDriver, private macsys::DialogDriver {
public:
    struct Options {
        bool interactive = false;  // prompt, and go on after an error
        // Where snapshot lines write; none: they are refused, so that a
        // script never writes into a folder nobody chose.
        std::filesystem::path snapshots;
        // The desktop whose requests are recorded; null when the session
        // runs on the real desktop (then the chooser and alert lines answer
        // the real desktop's choosers and alerts).
        RecordedDesktop* desktop = nullptr;
        // On a real display: `select BOX` is a click on a place of the box
        // that no box in front of it covers (the host selects what the
        // plug-in leaves), and `pause` lets the display show what each line
        // did for about the ticks it is given (after each line, in wait,
        // between the clicks of a double-click).
        bool clickToSelect = false;
        int snapshotScale = 2;  // device pixels a window pixel in snapshots
        std::function<void(UInt32 ticks)> pause;
        // Reads the next line after showing the prompt (a line editor); false
        // at the end of the input. Unset: the lines come from the stream.
        std::function<bool(const std::string& prompt, std::string* line)> readLine;
    };
    // The pause after each line on a real display, in ticks.
    static constexpr UInt32 kLinePause = 24;

    // Becomes the host's dialog driver until it is destroyed.
    // `sourceName` names the input in errors ("demo.session:12: why").
    Session(Host& host, std::istream& in, std::ostream& out, std::string sourceName,
            Options options);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the session to the end of its input. False when a line failed
    // (a script stops at its first error; see error()).
    bool run();
    bool failed() const { return !error_.empty(); }
    // The first error, "SOURCE:LINE: why".
    const std::string& error() const { return error_; }

    // The host's dialog driver: the window lines.
    void drive(DialogSession& window) override;

    // The display's pause (Options::pause), for a window that plays the
    // session's lines.
    void setPause(std::function<void(UInt32 ticks)> pause) { options_.pause = std::move(pause); }

private:
    bool readLine(std::string* line, const std::string& prompt);
    // Records `why` (when not empty) as the error of the current line; in
    // an interactive session it is printed and the session goes on.
    void fail(const std::string& why);
    void pause(UInt32 ticks);
    bool stopped() const { return quit_ || (!options_.interactive && failed()); }
    // The actions of any moment: help and quit. False for any other line.
    bool runSessionLine(const std::string& line);

    // The answers for the next file chooser or alert ("chooser PATH|cancel",
    // "alert N"), which a script may give while a window is up too: false
    // for any other line.
    bool runAnswerLine(const std::string& line, std::string* error);
    // `wait TICKS`, which a script may give while a window is up too: false
    // for any other line.
    bool runWaitLine(const std::string& line, std::string* error);
    // The lines of no window; empty on success, else why not.
    std::string runLayoutLine(const std::string& line);
    // The box the argument names in the front document; empty on success,
    // else why not.
    std::string findBox(const std::string& argument, Document** document, const Box** box);
    std::string select(const std::string& argument);
    std::string openMenu(const std::string& argument);
    std::string openContextMenu();
    std::string chooseMenuItem(const std::string& argument, bool quoted);
    std::string queueChooser(const std::string& argument);
    std::string queueAlert(const std::string& argument);
    std::string doubleClick(const std::string& argument);
    std::string mouseDown(const std::vector<Token>& tokens);
    std::string wait(const std::string& argument);
    std::string tool(const std::string& argument);
    std::string front(const std::string& argument);
    void click(Point where, EventModifiers modifiers);
    void listMenu(MenuRef menu, const std::string& title);
    void listLayout();

    // Prints the lines of the window's text rendering `after` that differ
    // from `before` (the items that changed); returns `after`.
    std::string printChanges(const std::string& before, const std::string& after);
    // Prints what happened since the last report: host commands and
    // desktop requests.
    void report();

    // The real desktop's choosers and alerts (macsys::DialogDriver).
    macsys::DesktopResult<std::string> ChooseFile(const macsys::ChooserRequest& request) override;
    macsys::AlertAnswer ShowAlert(const macsys::AlertRequest& request) override;
    void ChoiceRefused(const macsys::ChooserRequest& request, const std::string& path,
                       const std::string& why) override;
    // The error of a chooser's answer that was refused.
    void failRefusedChoice(const std::string& path, const std::string& why);

    Host& host_;
    std::istream& in_;
    std::ostream& out_;
    std::string source_;
    Options options_;
    ScriptDriver windowLines_;
    xthost::DialogDriver* previousDriver_;
    macsys::DialogDriver* previousDesktopDriver_;

    int line_ = 0;
    std::string error_;
    bool quit_ = false;
    // The menu opened last, until an item of it is chosen.
    MenuRef openMenu_ = nullptr;
    bool contextMenuOpen_ = false;
    std::string openMenuTitle_;

    // Answers for the real desktop's choosers and alerts.
    std::deque<macsys::DesktopResult<std::string>> chooserAnswers_;
    std::deque<macsys::AlertAnswer> alertAnswers_;

    // How much of each record has been reported.
    std::size_t commandsReported_ = 0;
    std::size_t beepsReported_ = 0;
    std::size_t launchesReported_ = 0;
    std::size_t urlsReported_ = 0;
    std::size_t revealsReported_ = 0;
    std::size_t choosersReported_ = 0;
    std::size_t alertsReported_ = 0;
    std::size_t refusalsReported_ = 0;
};

}  // namespace xthost
