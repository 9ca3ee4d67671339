// The session language as one list, for xthost run's help and the session's
// help action: a line an action, as a person types it.
#include <string>
#include <vector>

#include "host/Session.h"

namespace xthost {

const std::vector<SessionAction>& SessionActions()
{
    static const std::vector<SessionAction> actions = {
        {"select BOX", "selects the box with that id or item name (with\n--window: a click on it)",
         false},
        {"menu style|utilities|item|ID", "updates and opens a host menu (11, 9, 13, ID)", false},
        {"context", "opens the selected box's context menu", false},
        {"choose N | choose \"TEXT\"", "chooses an item of the menu opened last", false},
        {"layout", "lists the spreads, their boxes and the selection", false},
        {"double-click BOX", "two mouse-downs on the box, 6 ticks apart", false},
        {"mouse-down X Y [shift] [option] [command] [control]",
         "a mouse-down at a global point, keys held", false},
        {"wait TICKS", "lets TICKS ticks (1/60 s) pass (window up too)", false},
        {"tool N", "the host's tool mode N (16: the content tool)", false},
        {"front palette|modal|alert|layout", "puts a window kind in front of the layout", false},
        {"chooser PATH | chooser cancel", "answers the next file chooser (window up too)", false},
        {"alert N", "answers the next alert: 1 default, 2 cancel, 3\nother (window up too)", false},
        {"click ITEM", "a click on the item", true},
        {"press ITEM", "a picture button pressed...", true},
        {"release ITEM [outside]", "...and released, on the item or outside it", true},
        {"choose ITEM ROW | choose ITEM \"TEXT\"", "a pop-up's row by its index or its text", true},
        {"close", "the window's close box", true},
        {"show", "prints the window as text", true},
        {"snapshot NAME", "writes NAME.png and NAME.txt (--snapshot DIR)", true},
        {"help", "lists these actions", false},
        {"quit", "ends the session, as the end of the input does", false},
        {"# ...", "a comment (blank lines too)", false},
    };
    return actions;
}

std::string SessionLanguageText()
{
    std::string text;
    for (bool window : {false, true}) {
        text += window ? "while a window is up (the front one):\n"
                       : "with no window up (help, quit and comments: at any time):\n";
        for (const SessionAction& action : SessionActions()) {
            if (action.window != window)
                continue;
            const std::string pad(32, ' ');
            std::string line = std::string("  ") + action.words;
            line += line.size() + 1 < pad.size() ? pad.substr(line.size()) : "\n" + pad;
            for (const char* what = action.what; *what != '\0'; ++what)
                line += *what == '\n' ? "\n" + pad : std::string(1, *what);
            text += line + "\n";
        }
    }
    return text;
}

}  // namespace xthost
