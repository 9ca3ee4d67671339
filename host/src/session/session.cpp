// Sessions with the host read from a script or the terminal.
#include "host/Session.h"

#include <charconv>
#include <cstring>
#include <istream>
#include <ostream>

#include <platform/MacRoman.h>

#include "dialogs/Tokens.h"
#include "host/DialogSnapshot.h"
#include "host/Host.h"
#include "host/MenuChoice.h"
#include "host/RecordedDesktop.h"

namespace xthost {

namespace {

constexpr const char* kLayoutUsage =
    "with no window up: select BOX, menu style|utilities|item|ID, context, choose N|\"TEXT\", "
    "layout, chooser PATH|cancel, alert N, double-click BOX, "
    "mouse-down X Y [shift] [option] [command] [control], wait TICKS, tool N, "
    "front palette|modal|alert|layout, help, quit";

// Reads a token that is a whole number from end to end. A quoted token is text, so "3" in quotes
// is refused, and so are "12x", "+5" and a value too large for 32 bits. On failure *value may
// already be written: "12x" leaves 12 in it.
bool Number(const Token& token, SInt32* value)
{
    if (token.quoted || token.text.empty())
        return false;
    const char* end = token.text.data() + token.text.size();
    auto [stop, ec] = std::from_chars(token.text.data(), end, *value);
    return ec == std::errc() && stop == end;
}

// from_chars takes no minus sign for an unsigned type, so "-1" is refused, as is 4294967296, which
// overflows.
bool UnsignedNumber(const std::string& text, UInt32* value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && stop == end;
}

std::string ItemText(MenuRef menu, MenuItemIndex item) { return MenuItemTextUTF8(menu, item); }

// The texts of a menu's items, for a choice that matches none: "A", "B".
std::string ItemList(MenuRef menu)
{
    std::string list;
    for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
        // Separators have no text to choose by, so they are left out of the suggestions.
        if (IsMenuItemSeparator(menu, item))
            continue;
        list += (list.empty() ? "\"" : ", \"") + EchoText(ItemText(menu, item)) + "\"";
    }
    return list.empty() ? "none" : list;
}

// A kind without a name is shown by its number, as in "kind 7", so the summary still tells such
// pictures apart.
std::string PictureSummary(const Box& box)
{
    if (!box.picture)
        return "empty picture box";
    const Picture& picture = *box.picture;
    std::string out = "picture box, ";
    out += picture.hasFileOnDisk() ? "\"" + picture.file.filename().string() + "\"" : "pasted";
    std::optional<std::string> kind = PictureKindName(picture.currentKind());
    out += ", " + kind.value_or("kind " + std::to_string(picture.currentKind()));
    return out;
}

// A number of degrees with at most two decimals.
std::string Degrees(double degrees)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", degrees);
    std::string number = text;
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.')
        number.pop_back();
    return number;
}

// A layer's flags that differ from a plain layer's: "hidden, locked".
std::string LayerFlags(const Layer& layer)
{
    std::string flags;
    auto add = [&flags](const char* flag) {
        flags += (flags.empty() ? "" : ", ") + std::string(flag);
    };
    if (!layer.visible)
        add("hidden");
    if (!layer.printable)
        add("not printable");
    if (layer.locked)
        add("locked");
    return flags;
}

std::string BoxSummary(const Box& box, const Layout& layout)
{
    std::string out = "box " + std::to_string(box.id);
    if (!box.name.empty())
        out += " \"" + EchoText(box.name) + "\"";
    out += ": ";
    if (box.isPictureBox())
        out += PictureSummary(box);
    else if (box.type == BoxType::text)
        out += "text box";
    else
        out += "box of no content";
    if (box.extraFlags && box.extraFlags->count(XTCODE("SHDQ")) != 0 &&
        box.extraFlags->at(XTCODE("SHDQ")))
        out += ", drop shadow";
    if (box.rotation != 0)
        out += ", rotated " + Degrees(box.rotation) + " degrees";
    if (box.page < 0)
        out += ", on the pasteboard";
    if (box.locked)
        out += ", locked";
    if (box.layer >= 0 && static_cast<std::size_t>(box.layer) < layout.layers.size()) {
        const Layer& layer = layout.layers[static_cast<std::size_t>(box.layer)];
        out += ", layer \"" + EchoText(layer.name) + "\"";
        if (std::string flags = LayerFlags(layer); !flags.empty())
            out += " (" + flags + ")";
    }
    return out;
}

// The one box whose item name is `name`; an error when none or several are.
std::string FindBoxNamed(const Document& document, const std::string& name, const Box** box)
{
    const Box* found = nullptr;
    int count = 0;
    auto look = [&](const std::vector<Box>& boxes) {
        for (const Box& candidate : boxes)
            if (!candidate.name.empty() && candidate.name == name && count++ == 0)
                found = &candidate;
    };
    for (const MasterPage& master : document.layout().masters)
        look(master.boxes);
    for (const Spread& spread : document.layout().spreads)
        look(spread.boxes);
    if (count == 0)
        return "a box is named by its id, a whole number from 1, or its name: \"" +
               document.name() + "\" has no box named \"" + EchoText(name) + "\"";
    if (count > 1)
        return std::to_string(count) + " boxes are named \"" + EchoText(name) +
               "\": name it by its id";
    *box = found;
    return {};
}

}  // namespace

Session::Session(Host& host, std::istream& in, std::ostream& out, std::string sourceName,
                 Options options)
    : host_(host), in_(in), out_(out), source_(std::move(sourceName)), options_(std::move(options)),
      windowLines_(in, out, source_), previousDriver_(host.workspace().dialogs().driver()),
      previousDesktopDriver_(macsys::SetDialogDriver(this))
{
    windowLines_.setSnapshotFolder(options_.snapshots);
    windowLines_.setSnapshotScale(options_.snapshotScale);
    host_.workspace().dialogs().setDriver(this);
    commandsReported_ = host_.services().menus().performed().size();
    if (options_.desktop != nullptr) {
        const auto& records = options_.desktop->recording().records();
        beepsReported_ = records.beeps.size();
        launchesReported_ = records.launches.size();
        urlsReported_ = records.urls.size();
        revealsReported_ = records.reveals.size();
        choosersReported_ = records.choosers.size();
        alertsReported_ = records.alerts.size();
        refusalsReported_ = records.refusals.size();
    }
}

Session::~Session()
{
    host_.closeContextMenu();
    host_.workspace().dialogs().setDriver(previousDriver_);
    macsys::SetDialogDriver(previousDesktopDriver_);
}

bool Session::readLine(std::string* line, const std::string& prompt)
{
    if (quit_)
        return false;
    if (options_.readLine) {
        out_ << std::flush;
        if (!options_.readLine(prompt, line))
            return false;
    } else {
        if (options_.interactive)
            out_ << prompt << std::flush;
        bool tooLong = false;
        if (!ReadScriptLine(in_, line, &tooLong)) {
            if (tooLong) {
                ++line_;
                fail("longer than a line can be (1 MB)");
                quit_ = true;
            }
            return false;
        }
    }
    DropCarriageReturn(line);
    ++line_;
    // A script's transcript shows each action before what it did.
    if (!options_.interactive && line->find_first_not_of(" \t") != std::string::npos)
        out_ << "> " << EchoText(*line) << "\n";
    return true;
}

void Session::pause(UInt32 ticks)
{
    if (options_.pause)
        options_.pause(ticks);
}

// An empty reason means success, which lets callers pass the result of a command straight in. An
// interactive session prints each error as it happens; in both modes only the first one is kept in
// error_.
void Session::fail(const std::string& why)
{
    if (why.empty())
        return;
    std::string error = source_ + ":" + std::to_string(line_) + ": " + why;
    if (options_.interactive)
        out_ << error << "\n";
    if (error_.empty())
        error_ = error;
}

bool Session::runSessionLine(const std::string& line)
{
    std::vector<Token> tokens;
    std::string ignored;
    if (!Tokenize(line, &tokens, &ignored) || tokens.size() != 1 || tokens[0].quoted)
        return false;
    if (tokens[0].text == "help")
        out_ << SessionLanguageText();
    else if (tokens[0].text == "quit")
        quit_ = true;
    else
        return false;
    return true;
}

bool Session::run()
{
    if (options_.interactive)
        out_ << "Type an action a line; help lists them, quit or Ctrl-D ends the session.\n";
    std::string line;
    while (!stopped() && readLine(&line, "layout> ")) {
        if (runSessionLine(line))
            continue;
        fail(runLayoutLine(line));
        report();
        pause(kLinePause);
    }
    if (options_.interactive)
        out_ << "\n";
    return !failed();
}

void Session::drive(DialogSession& window)
{
    std::string shown = window.snapshotText();
    out_ << shown;
    std::string line;
    const std::string prompt = "window " + std::to_string(window.windowID()) + "> ";
    while (window.isOpen() && !stopped()) {
        if (!readLine(&line, prompt))
            break;
        if (runSessionLine(line))
            continue;
        std::string why;
        if (!runAnswerLine(line, &why) && !runWaitLine(line, &why))
            why = windowLines_.runLine(window, line);
        fail(why);
        report();
        if (window.isOpen())
            shown = printChanges(shown, window.snapshotText());
        pause(kLinePause);
    }
    if (window.isOpen())
        out_ << "window " << window.windowID() << ": closed by the host at the "
             << (!quit_ && stopped() ? "error" : "end of the input") << "\n";
    else
        out_ << "window " << window.windowID() << " closed\n";
}

std::string Session::printChanges(const std::string& before, const std::string& after)
{
    out_ << ChangedLines(before, after);
    return after;
}

// The result tells whether the line was an answer at all, and *error whether queueing it worked.
bool Session::runAnswerLine(const std::string& line, std::string* error)
{
    std::vector<Token> tokens;
    std::string ignored;
    // A line that cannot be split is not reported here: false passes it on to the window's
    // commands, which give their own error.
    if (!Tokenize(line, &tokens, &ignored) || tokens.size() != 2 || tokens[0].quoted)
        return false;
    if (tokens[0].text == "chooser")
        *error = queueChooser(tokens[1].text);
    else if (tokens[0].text == "alert")
        *error = queueAlert(tokens[1].text);
    else
        return false;
    return true;
}

bool Session::runWaitLine(const std::string& line, std::string* error)
{
    std::vector<Token> tokens;
    std::string ignored;
    if (!Tokenize(line, &tokens, &ignored) || tokens.size() != 2 || tokens[0].quoted ||
        tokens[0].text != "wait")
        return false;
    *error = wait(tokens[1].text);
    return true;
}

// Carries out one line typed with no window up and returns the error, or an empty string on
// success. Each verb is matched together with its number of words, so "select" without a box falls
// through to the usage text at the end.
std::string Session::runLayoutLine(const std::string& line)
{
    std::vector<Token> tokens;
    std::string error;
    if (!Tokenize(line, &tokens, &error))
        return error;
    // Blank lines and lines starting with # do nothing. A quoted "#1" is not a comment and is
    // refused below.
    if (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#'))
        return {};
    const std::string& verb = tokens[0].text;
    if (tokens[0].quoted)
        return "cannot read \"" + EchoText(line) + "\" (" + kLayoutUsage + ")";
    if (verb == "select" && tokens.size() == 2)
        return select(tokens[1].text);
    if (verb == "menu" && tokens.size() == 2)
        return openMenu(tokens[1].text);
    if (verb == "context" && tokens.size() == 1)
        return openContextMenu();
    // The quotes are passed on because they decide the meaning: 3 is the third item, "3" the item
    // with that text.
    if (verb == "choose" && tokens.size() == 2)
        return chooseMenuItem(tokens[1].text, tokens[1].quoted);
    if (verb == "layout" && tokens.size() == 1) {
        listLayout();
        return {};
    }
    if (verb == "chooser" && tokens.size() == 2)
        return queueChooser(tokens[1].text);
    if (verb == "alert" && tokens.size() == 2)
        return queueAlert(tokens[1].text);
    if (verb == "double-click" && tokens.size() == 2)
        return doubleClick(tokens[1].text);
    // Any number of modifier keys may follow X and Y, hence a minimum here where the other verbs
    // need an exact count.
    if (verb == "mouse-down" && tokens.size() >= 3)
        return mouseDown(tokens);
    if (verb == "wait" && tokens.size() == 2)
        return wait(tokens[1].text);
    if (verb == "tool" && tokens.size() == 2)
        return tool(tokens[1].text);
    if (verb == "front" && tokens.size() == 2)
        return front(tokens[1].text);
    // These verbs are for an open window, so they get an error of their own instead of the usage
    // text.
    static const char* const windowVerbs[] = {"click", "press", "release",
                                              "close", "show",  "snapshot"};
    for (const char* windowVerb : windowVerbs)
        if (verb == windowVerb)
            return "no window is up for \"" + EchoText(line) + "\"";
    return "cannot read \"" + EchoText(line) + "\" (" + kLayoutUsage + ")";
}

std::string Session::findBox(const std::string& argument, Document** document, const Box** box)
{
    *document = host_.workspace().documents().current();
    if (*document == nullptr)
        return "no document is open";
    UInt32 id = 0;
    if (!UnsignedNumber(argument, &id) || id == 0) {
        // A box is named by its item name too, as the document has it.
        if (std::string why = FindBoxNamed(**document, argument, box); !why.empty())
            return why;
        return {};
    }
    *box = (*document)->findBox(id);
    if (*box == nullptr)
        return "\"" + (*document)->name() + "\" has no box " + EchoText(argument);
    return {};
}

std::string Session::select(const std::string& argument)
{
    Document* document = nullptr;
    const Box* box = nullptr;
    if (std::string why = findBox(argument, &document, &box); !why.empty())
        return why;
    const BoxID id = box->id;
    if (options_.clickToSelect && document->selectedBox() != id) {
        if (std::optional<Point> where = host_.workspace().screen().uncoveredPointOf(id)) {
            out_ << "click on box " << id << "\n";
            click(*where, 0);
            if (host_.workspace().documents().current() == document &&
                document->selectedBox() != id)
                host_.workspace().screen().selectAt(*where);
        }
    }
    document->select(id);
    std::optional<BoxPlace> place = document->placeOf(id);
    std::string where = place && place->spread != 0 ? "spread " + std::to_string(place->spread)
                                                    : "master page \"" + place->master + "\"";
    out_ << "selected " << BoxSummary(*box, document->layout()) << " (" << where << ")\n";
    return {};
}

std::string Session::openMenu(const std::string& argument)
{
    SInt32 menuID = 0;
    if (argument == "style")
        menuID = kPictureStyleMenuID;
    else if (argument == "utilities")
        menuID = kUtilitiesMenuID;
    else if (argument == "item")
        menuID = kItemMenuID;
    else if (!Number(Token{argument, false}, &menuID))
        return "menu style, utilities, item or a menu id, not " + EchoText(argument);
    MenuRef menu = host_.services().menus().menu(menuID);
    if (menu == nullptr)
        return "the host has no menu " + EchoText(argument);
    host_.closeContextMenu();
    contextMenuOpen_ = false;
    host_.updateMenus();
    openMenu_ = menu;
    openMenuTitle_ = "menu " + std::to_string(menuID);
    listMenu(menu, openMenuTitle_);
    return {};
}

std::string Session::openContextMenu()
{
    Document* document = host_.workspace().documents().current();
    if (document == nullptr)
        return "no document is open";
    if (document->selectedBox() == 0)
        return "no box is selected (select BOX first)";
    MenuRef menu = host_.openContextMenu();
    if (menu == nullptr)
        return "the host could not build a context menu";
    openMenu_ = menu;
    contextMenuOpen_ = true;
    openMenuTitle_ = "context menu of box " + std::to_string(document->selectedBox());
    listMenu(menu, openMenuTitle_);
    return {};
}

void Session::listMenu(MenuRef menu, const std::string& title)
{
    out_ << title << ":\n";
    for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item) {
        char number[16];
        // Separators are numbered as well, so the number shown is the item's index in the menu,
        // the one that "choose N" takes. Item 3 is printed as three blanks, 3 and two blanks.
        std::snprintf(number, sizeof number, "%4u  ", unsigned(item));
        out_ << number;
        if (IsMenuItemSeparator(menu, item)) {
            out_ << "-\n";
            continue;
        }
        out_ << ItemText(menu, item) << (IsMenuItemEnabled(menu, item) ? "" : "  (disabled)")
             << "\n";
    }
}

std::string Session::chooseMenuItem(const std::string& argument, bool quoted)
{
    if (openMenu_ == nullptr)
        return "no menu is open (menu NAME or context first)";
    MenuRef menu = openMenu_;
    MenuItemIndex chosen = 0;
    SInt32 number = 0;
    if (!quoted && Number(Token{argument, false}, &number)) {
        if (number < 1 || number > CountMenuItems(menu))
            return openMenuTitle_ + " has no item " + EchoText(argument);
        chosen = static_cast<MenuItemIndex>(number);
    } else {
        for (MenuItemIndex item = 1; item <= CountMenuItems(menu) && chosen == 0; ++item)
            if (!IsMenuItemSeparator(menu, item) && ItemText(menu, item) == argument)
                chosen = item;
        if (chosen == 0)
            return openMenuTitle_ + " has no item \"" + EchoText(argument) +
                   "\" (its items: " + ItemList(menu) + ")";
    }
    if (IsMenuItemSeparator(menu, chosen))
        return "item " + std::to_string(chosen) + " of the " + openMenuTitle_ + " is a separator";
    if (!IsMenuItemEnabled(menu, chosen))
        return "\"" + ItemText(menu, chosen) + "\" is disabled";
    out_ << "chose \"" << ItemText(menu, chosen) << "\"\n";
    // The menu closes as the item is chosen: what the command opens reads
    // the lines that follow.
    openMenu_ = nullptr;
    const bool context = contextMenuOpen_;
    contextMenuOpen_ = false;
    return PerformMenuChoice(host_, menu, chosen, context);
}

std::string Session::queueChooser(const std::string& argument)
{
    macsys::DesktopResult<std::string> answer;
    // An empty path names no file, and std::filesystem::absolute refuses it.
    if (argument.empty())
        return "a file chooser is answered by a file's path or cancel";
    if (argument == "cancel")
        answer = {macsys::DesktopError::cancelled, {}};
    else if (!std::filesystem::path(argument).is_absolute())
        answer = {macsys::DesktopError::none, std::filesystem::absolute(argument).string()};
    else
        answer = {macsys::DesktopError::none, argument};
    if (options_.desktop != nullptr) {
        if (answer.ok())
            options_.desktop->recording().QueueChooserAnswer(answer.value);
        else
            options_.desktop->recording().QueueChooserCancel();
    } else {
        chooserAnswers_.push_back(answer);
    }
    return {};
}

std::string Session::queueAlert(const std::string& argument)
{
    SInt32 item = 0;
    // The range test comes before the casts to 16 bits below, and a refused answer is not queued.
    if (!Number(Token{argument, false}, &item) || item < 1 || item > 3)
        return "an alert is answered by 1 (default), 2 (cancel) or 3 (other)";
    if (options_.desktop != nullptr)
        options_.desktop->recording().QueueAlertAnswer(SInt16(item));
    else
        alertAnswers_.push_back({macsys::DesktopError::none, SInt16(item)});
    return {};
}

// Hands one mouse-down to the plug-in and says who got it.
void Session::click(Point where, EventModifiers modifiers)
{
    out_ << "mouse-down at " << where.h << " " << where.v << "\n";
    EventRecord event = host_.workspace().screen().mouseDown(where, modifiers);
    out_ << (event.what == nullEvent ? "  the plug-in took the click\n"
                                     : "  the click went to the host\n");
}

std::string Session::doubleClick(const std::string& argument)
{
    Document* document = nullptr;
    const Box* box = nullptr;
    if (std::string why = findBox(argument, &document, &box); !why.empty())
        return why;
    const BoxID id = box->id;
    const SInt16 pageBefore = host_.workspace().view(*document).displayedPage;
    std::optional<Point> centre = host_.workspace().screen().boxCentre(id);
    if (!centre)
        return "box " + argument +
               " cannot be clicked: it is on a master page, its frame is "
               "empty or its centre lies outside the layout window";
    if (host_.workspace().view(*document).displayedPage != pageBefore)
        out_ << "the layout shows page " << host_.workspace().view(*document).displayedPage << "\n";
    out_ << "double-click on box " << id << "\n";
    click(*centre, 0);
    host_.workspace().screen().wait(kDoubleClickPause);
    pause(kDoubleClickPause);
    click(*centre, 0);
    return {};
}

std::string Session::mouseDown(const std::vector<Token>& tokens)
{
    SInt32 h = 0;
    SInt32 v = 0;
    // The numbers are read as 32 bits and checked against the 16 bits of a Point, so 40000 is
    // refused instead of wrapping to -25536.
    if (!Number(tokens[1], &h) || !Number(tokens[2], &v) || h < -32768 || h > 32767 || v < -32768 ||
        v > 32767)
        return "mouse-down takes the global point X Y, whole numbers from -32768 to 32767";
    EventModifiers modifiers = 0;
    // Each key adds its bit, so "shift option" holds both; an unknown word refuses the line before
    // any event is sent.
    for (size_t i = 3; i < tokens.size(); ++i) {
        const std::string& key = tokens[i].text;
        if (key == "shift")
            modifiers |= shiftKey;
        else if (key == "option")
            modifiers |= optionKey;
        else if (key == "command")
            modifiers |= cmdKey;
        else if (key == "control")
            modifiers |= controlKey;
        else
            return "a key held is shift, option, command or control, not " + key;
    }
    // Point takes v first, the reverse of the X Y order on the line.
    click(Point{SInt16(v), SInt16(h)}, modifiers);
    return {};
}

std::string Session::wait(const std::string& argument)
{
    UInt32 ticks = 0;
    if (!UnsignedNumber(argument, &ticks))
        return "wait takes a number of ticks (1/60 s), a whole number from 0: " + argument;
    host_.workspace().screen().wait(ticks);
    pause(ticks);
    host_.workspace().screen().nullEvent();
    return {};
}

std::string Session::tool(const std::string& argument)
{
    SInt32 mode = 0;
    if (!Number(Token{argument, false}, &mode) || mode < 0 || mode > 32767)
        return "tool takes the host's tool mode, a whole number (16: the content tool)";
    host_.workspace().screen().setToolMode(SInt16(mode));
    return {};
}

std::string Session::front(const std::string& argument)
{
    static const struct {
        const char* name;
        FrontKind kind;
    } kinds[] = {{"palette", FrontKind::palette},
                 {"modal", FrontKind::modal},
                 {"alert", FrontKind::alert},
                 {"layout", FrontKind::layout}};
    for (const auto& kind : kinds) {
        if (argument == kind.name) {
            if (host_.workspace().documents().current() == nullptr)
                return "no document is open";
            host_.workspace().screen().bringToFront(kind.kind);
            return {};
        }
    }
    return "front palette, modal, alert or layout, not " + argument;
}

void Session::listLayout()
{
    Document* document = host_.workspace().documents().current();
    if (document == nullptr) {
        out_ << "no document is open\n";
        return;
    }
    out_ << "document \"" << document->name() << "\", " << document->spreadCount()
         << (document->spreadCount() == 1 ? " spread\n" : " spreads\n");
    for (const Layer& layer : document->layout().layers) {
        std::string flags = LayerFlags(layer);
        out_ << "  layer \"" << EchoText(layer.name) << "\"" << (flags.empty() ? "" : ": " + flags)
             << "\n";
    }
    for (const MasterPage& master : document->layout().masters) {
        out_ << "  master page \"" << master.name << "\"\n";
        for (const Box& box : master.boxes)
            out_ << "    " << BoxSummary(box, document->layout()) << "\n";
    }
    for (int number = 1; number <= document->spreadCount(); ++number) {
        out_ << "  spread " << number << "\n";
        for (const Box& box : document->spread(number)->boxes)
            out_ << "    " << BoxSummary(box, document->layout()) << "\n";
    }
    if (document->selectedBox() != 0)
        out_ << "  selected: box " << document->selectedBox() << "\n";
    else
        out_ << "  no box selected\n";
}

void Session::report()
{
    const auto& commands = host_.services().menus().performed();
    for (; commandsReported_ < commands.size(); ++commandsReported_)
        out_ << "host command \"" << macsys::MacRomanToUTF8(commands[commandsReported_]) << "\"\n";
    if (options_.desktop == nullptr)
        return;
    const auto& records = options_.desktop->recording().records();
    for (; beepsReported_ < records.beeps.size(); ++beepsReported_)
        out_ << "beep\n";
    for (; launchesReported_ < records.launches.size(); ++launchesReported_) {
        const auto& launch = records.launches[launchesReported_];
        out_ << "launch (recorded, not run) " << launch.entryPath << " with " << launch.document;
        if (!launch.applicationId.empty())
            out_ << " through the session bus as " << launch.applicationId;
        if (launch.result != macsys::DesktopError::none)
            out_ << ": " << macsys::DesktopErrorName(launch.result);
        out_ << "\n";
    }
    for (; urlsReported_ < records.urls.size(); ++urlsReported_) {
        const auto& url = records.urls[urlsReported_];
        out_ << "open URL (recorded) " << url.url;
        if (url.result != macsys::DesktopError::none)
            out_ << ": " << macsys::DesktopErrorName(url.result);
        out_ << "\n";
    }
    for (; revealsReported_ < records.reveals.size(); ++revealsReported_)
        out_ << "reveal (recorded) " << records.reveals[revealsReported_] << "\n";
    for (; choosersReported_ < records.choosers.size(); ++choosersReported_)
        out_ << "file chooser \"" << records.choosers[choosersReported_].message << "\"\n";
    for (; alertsReported_ < records.alerts.size(); ++alertsReported_)
        out_ << "alert \"" << records.alerts[alertsReported_].error << "\"\n";
    for (; refusalsReported_ < records.refusals.size(); ++refusalsReported_)
        failRefusedChoice(records.refusals[refusalsReported_].path,
                          records.refusals[refusalsReported_].why);
}

void Session::failRefusedChoice(const std::string& path, const std::string& why)
{
    fail("the file chooser refused " + EchoText(path) + ": " + why);
}

// Answers a file chooser as the desktop's dialog driver. Queued answers are used in the order they
// were given, one for each chooser.
macsys::DesktopResult<std::string> Session::ChooseFile(const macsys::ChooserRequest& request)
{
    out_ << "file chooser \"" << request.message << "\"\n";
    // An empty queue gives "unavailable" at once and reads no further line of the input.
    if (chooserAnswers_.empty())
        return {macsys::DesktopError::unavailable, {}};
    auto answer = chooserAnswers_.front();
    chooserAnswers_.pop_front();
    return answer;
}

void Session::ChoiceRefused(const macsys::ChooserRequest&, const std::string& path,
                            const std::string& why)
{
    failRefusedChoice(path, why);
}

// Works as ChooseFile does, from a queue of its own, so the order between chooser lines and alert
// lines does not matter.
macsys::AlertAnswer Session::ShowAlert(const macsys::AlertRequest& request)
{
    out_ << "alert \"" << request.error << "\"\n";
    if (alertAnswers_.empty())
        return {macsys::DesktopError::unavailable, 0};
    auto answer = alertAnswers_.front();
    alertAnswers_.pop_front();
    return answer;
}

}  // namespace xthost
