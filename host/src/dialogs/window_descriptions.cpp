// The window-description parser (format in host/WindowDescriptions.h).
#include "host/WindowDescriptions.h"

#include "dialogs/Tokens.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

namespace xthost {

namespace {

// The largest SInt16, the type in which ids are stored.
constexpr SInt32 kMaxID = 32767;
constexpr int kMaxWindowSize = 4096;

// Ties a kind to its keyword in the file and to its name in messages and renderings.
struct KindName {
    ItemKind kind;
    std::string_view keyword;
    std::string_view name;
};
// Read in both directions: itemStatement looks up keywords and ItemKindName looks up kinds. A kind
// without a row here cannot be described and is merely called "item".
constexpr KindName kKinds[] = {
    {ItemKind::staticText, "text", "static text"},
    {ItemKind::pushButton, "button", "push button"},
    {ItemKind::radioButton, "radio", "radio button"},
    {ItemKind::checkBox, "check", "check box"},
    {ItemKind::popUp, "popup", "pop-up"},
    {ItemKind::imageItem, "image", "image item"},
    {ItemKind::pictureButton, "picbutton", "picture button"},
    {ItemKind::userItem, "user", "user item"},
};

// A statement's fault; the parser adds the file and line.
struct Fault {
    std::string why;
};

// The whole token must be a decimal number that fits: -5 is accepted, while 12px, +5, an
// overflowing number and a quoted "12" are not.
std::optional<SInt32> Number(const Token& token)
{
    if (token.quoted)
        return std::nullopt;
    SInt32 value = 0;
    const char* begin = token.text.data();
    const char* end = begin + token.text.size();
    auto [stop, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Reads the text once, line by line. A window or menu is built up in `window_` or `menu_` and
// moves to `out_` at its end statement; at most one of the two is open at a time. Line count and
// open block carry over, so each text needs a new Parser.
class Parser {
public:
    Parser(const std::string& fileName, WindowDescriptions* out, PictureRefs pictures)
        : file_(fileName), out_(out), pictures_(pictures)
    {
    }

    // Stops at the first fault. `out_` may then hold the blocks finished so far, which is why
    // ParseWindowDescriptions hands in a local one.
    bool parse(std::string_view text, std::string* error)
    {
        bool more = true;
        while (more) {
            // Without a newline `end` is npos, and substr takes the rest of the text as the last
            // line.
            size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            more = end != std::string_view::npos;
            text = more ? text.substr(end + 1) : std::string_view();
            // Counted before blank lines and comments are skipped, so that messages give the line
            // as an editor shows it.
            ++line_;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            // A # starts a comment only as the first character after blanks; later in a line it
            // belongs to a token. A line that passes here has at least one token, or Tokenize
            // fails, so statement() may read tokens[0].
            size_t first = line.find_first_not_of(" \t");
            if (first == std::string_view::npos || line[first] == '#')
                continue;
            std::optional<Fault> fault;
            std::string tokenError;
            std::vector<Token> tokens;
            if (!Tokenize(line, &tokens, &tokenError))
                fault = Fault{tokenError};
            else
                fault = statement(tokens);
            if (fault)
                return fail(line_, fault->why, error);
        }
        // Reports the line where the block starts, since the end of the text would not show which
        // one was left open.
        if (window_)
            return fail(window_->line, "window " + std::to_string(window_->id) + " has no end",
                        error);
        if (menu_)
            return fail(menu_->line, "menu " + std::to_string(menu_->id) + " has no end", error);
        // Checked only after the last line, so a picture may be described after the items that use
        // it. Picture 0 means none and is passed over.
        for (const auto& [id, window] : out_->windows)
            for (const auto& item : window.items)
                if (pictures_ == PictureRefs::described && item.picture != 0 &&
                    out_->pictures.count(item.picture) == 0)
                    return fail(item.line,
                                "item " + std::to_string(item.id) + ": picture " +
                                    std::to_string(item.picture) + " is not described",
                                error);
        return true;
    }

private:
    // Returns false so that callers can set the message and leave in one statement. The message
    // reads like "file:12: why".
    bool fail(int line, const std::string& why, std::string* error) const
    {
        *error = file_ + ":" + std::to_string(line) + ": " + why;
        return false;
    }

    std::optional<Fault> statement(const std::vector<Token>& tokens)
    {
        const std::string& keyword = tokens[0].text;
        if (tokens[0].quoted)
            return Fault{"a statement starts with a keyword, not a text"};
        if (keyword == "window")
            return windowStatement(tokens);
        if (keyword == "item")
            return itemStatement(tokens);
        if (keyword == "row" || keyword == "separator")
            return rowStatement(tokens);
        if (keyword == "menu")
            return menuStatement(tokens);
        if (keyword == "picture")
            return pictureStatement(tokens);
        if (keyword == "end")
            return endStatement(tokens);
        return Fault{"unknown statement '" + keyword +
                     "' (window, item, row, separator, menu, picture, end)"};
    }

    // Ids from 1 to 32767 survive the cast to SInt16, and 0 stays free to mean "none". `*value` is
    // written only on success.
    std::optional<Fault> id(const Token& token, const char* what, SInt32* value) const
    {
        std::optional<SInt32> number = Number(token);
        if (!number || *number < 1 || *number > kMaxID)
            return Fault{std::string(what) + " id '" + token.text + "' is not a number from 1 to " +
                         std::to_string(kMaxID)};
        *value = *number;
        return std::nullopt;
    }

    // Called by the statements that stand outside blocks: window, menu and picture. A forgotten
    // end is thus noticed at the next of these, or at the end of the text.
    std::optional<Fault> notInside() const
    {
        if (window_)
            return Fault{"window " + std::to_string(window_->id) + " has no end before this line"};
        if (menu_)
            return Fault{"menu " + std::to_string(menu_->id) + " has no end before this line"};
        return std::nullopt;
    }

    // Four numbers from tokens[first]: x, y, width, height.
    std::optional<Fault> rectangle(const std::vector<Token>& tokens, size_t first, int limit,
                                   SInt32 values[4]) const
    {
        static const char* const kNames[] = {"x", "y", "width", "height"};
        // The count is checked before any token is read, so the loop below cannot run past the
        // vector.
        if (tokens.size() < first + 4)
            return Fault{"a rectangle needs x, y, width and height"};
        for (size_t i = 0; i < 4; ++i) {
            std::optional<SInt32> number = Number(tokens[first + i]);
            if (!number)
                return Fault{std::string(kNames[i]) + " '" + tokens[first + i].text +
                             "' is not a number"};
            values[i] = *number;
        }
        // `limit` bounds the size only; the position has its own range, and it may be negative
        // because a window can start left of or above the origin.
        if (values[2] < 1 || values[3] < 1 || values[2] > limit || values[3] > limit)
            return Fault{"width and height must be 1 to " + std::to_string(limit)};
        if (values[0] < -30000 || values[0] > 30000 || values[1] < -30000 || values[1] > 30000)
            return Fault{"x and y must be -30000 to 30000"};
        return std::nullopt;
    }

    // Everything is gathered in a local, and `window_` is set only once the whole statement has
    // proved valid.
    std::optional<Fault> windowStatement(const std::vector<Token>& tokens)
    {
        if (auto fault = notInside())
            return fault;
        if (tokens.size() < 7 || !tokens[6].quoted)
            return Fault{"window needs: window ID X Y WIDTH HEIGHT \"TITLE\""};
        WindowDescription window;
        SInt32 value = 0;
        if (auto fault = id(tokens[1], "window", &value))
            return fault;
        window.id = SInt16(value);
        // Looking at the finished windows is enough, since notInside() has ruled out an open one.
        if (out_->windows.count(window.id) != 0)
            return Fault{"window " + std::to_string(value) + " is described twice"};
        SInt32 r[4];
        if (auto fault = rectangle(tokens, 2, kMaxWindowSize, r))
            return fault;
        // A Rect lists top, left, bottom, right, while the file gives x, y, width, height: 40 50
        // 300 200 becomes {50, 40, 250, 340}.
        window.bounds = {SInt16(r[1]), SInt16(r[0]), SInt16(r[1] + r[3]), SInt16(r[0] + r[2])};
        window.title = tokens[6].text;
        // Attributes may come in any order, and one that is repeated does no harm.
        for (size_t i = 7; i < tokens.size(); ++i) {
            if (tokens[i].text == "closebox" && !tokens[i].quoted)
                window.attributes |= kWindowCloseBoxAttribute;
            else if (tokens[i].text == "resizable" && !tokens[i].quoted)
                window.attributes |= kWindowResizableAttribute;
            else
                return Fault{"unknown window attribute '" + tokens[i].text +
                             "' (closebox, resizable)"};
        }
        window.line = line_;
        window_ = std::move(window);
        return std::nullopt;
    }

    std::optional<Fault> itemStatement(const std::vector<Token>& tokens)
    {
        if (!window_)
            return Fault{"item outside a window"};
        if (tokens.size() < 7)
            return Fault{"item needs: item ID KIND X Y WIDTH HEIGHT [\"LABEL\"] [OPTION...]"};
        ItemDescription item;
        item.line = line_;
        if (auto fault = id(tokens[1], "item", &item.id))
            return fault;
        // An item id has to be unique within its window only; another window may use it again.
        if (window_->item(item.id) != nullptr)
            return Fault{"item " + std::to_string(item.id) + " is described twice in window " +
                         std::to_string(window_->id)};
        const KindName* kind = nullptr;
        for (const auto& candidate : kKinds)
            if (!tokens[2].quoted && candidate.keyword == tokens[2].text)
                kind = &candidate;
        if (kind == nullptr)
            return Fault{"item " + std::to_string(item.id) + ": unknown kind '" + tokens[2].text +
                         "' (text, button, radio, check, popup, image, picbutton, user)"};
        item.kind = kind->kind;
        SInt32 r[4];
        if (auto fault = rectangle(tokens, 3, kMaxWindowSize, r))
            return Fault{"item " + std::to_string(item.id) + ": " + fault->why};
        int width = window_->bounds.right - window_->bounds.left;
        int height = window_->bounds.bottom - window_->bounds.top;
        // Item positions count from the window's corner. Touching the edge is allowed: in a window
        // 300 wide, x 200 with width 100 fits and width 101 does not.
        if (r[0] < 0 || r[1] < 0 || r[0] + r[2] > width || r[1] + r[3] > height)
            return Fault{"item " + std::to_string(item.id) + " lies outside its window (" +
                         std::to_string(width) + " x " + std::to_string(height) + ")"};
        item.bounds = {SInt16(r[1]), SInt16(r[0]), SInt16(r[1] + r[3]), SInt16(r[0] + r[2])};
        // The label is optional but must directly follow the rectangle; a quoted text any later is
        // a fault in itemOption.
        size_t next = 7;
        if (next < tokens.size() && tokens[next].quoted)
            item.label = tokens[next++].text;
        for (; next < tokens.size(); ++next)
            if (auto fault = itemOption(tokens[next], &item))
                return Fault{"item " + std::to_string(item.id) + ": " + fault->why};
        // The newest item is always the last one, which is where rowStatement adds its rows.
        window_->items.push_back(std::move(item));
        return std::nullopt;
    }

    // Needs the item's kind to be set already, because some options are allowed for certain kinds
    // only.
    std::optional<Fault> itemOption(const Token& token, ItemDescription* item) const
    {
        const std::string& text = token.text;
        if (token.quoted)
            return Fault{"a second text \"" + text + "\""};
        // Both words set the one state field, 1 for hidden and 2 for disabled, so if both are
        // given the later one counts.
        if (text == "hidden" || text == "disabled") {
            item->state = text == "hidden" ? 1 : 2;
            return std::nullopt;
        }
        // rfind with position 0 tests for a prefix without searching further; 8 is the length of
        // "picture=".
        if (text.rfind("picture=", 0) == 0) {
            if (item->kind != ItemKind::imageItem && item->kind != ItemKind::pictureButton)
                return Fault{"only image items and picture buttons take a picture"};
            SInt32 value = 0;
            // The rest is wrapped as an unquoted token so that it obeys the same id rules. An
            // empty rest, as in "picture=", is refused as no number.
            if (auto fault = id(Token{text.substr(8), false}, "picture", &value))
                return fault;
            item->picture = SInt16(value);
            return std::nullopt;
        }
        if (text.rfind("align=", 0) == 0) {
            if (item->kind != ItemKind::staticText)
                return Fault{"only static texts take an alignment"};
            std::string how = text.substr(6);
            if (how == "left")
                item->align = TextAlign::left;
            else if (how == "center")
                item->align = TextAlign::center;
            else if (how == "right")
                item->align = TextAlign::right;
            else
                return Fault{"alignment '" + how + "' (left, center, right)"};
            return std::nullopt;
        }
        return Fault{"unknown option '" + text + "' (picture=ID, hidden, disabled, align=...)"};
    }

    std::optional<Fault> rowStatement(const std::vector<Token>& tokens)
    {
        RowDescription row;
        if (tokens[0].text == "separator") {
            if (tokens.size() != 1)
                return Fault{"separator takes nothing more"};
            row.separator = true;
        } else {
            if (tokens.size() != 2 || !tokens[1].quoted)
                return Fault{"row needs: row \"TEXT\""};
            row.text = tokens[1].text;
        }
        // An open menu takes the row. Otherwise it goes to the last item of the open window, which
        // must be a pop-up, so rows have to come before the next item statement.
        if (menu_) {
            menu_->rows.push_back(std::move(row));
            return std::nullopt;
        }
        if (!window_ || window_->items.empty() || window_->items.back().kind != ItemKind::popUp)
            return Fault{"a " + tokens[0].text + " belongs to a menu or follows a popup item"};
        window_->items.back().rows.push_back(std::move(row));
        return std::nullopt;
    }

    std::optional<Fault> menuStatement(const std::vector<Token>& tokens)
    {
        if (auto fault = notInside())
            return fault;
        if (tokens.size() != 3 || !tokens[2].quoted)
            return Fault{"menu needs: menu ID \"TITLE\""};
        MenuDescription menu;
        SInt32 value = 0;
        if (auto fault = id(tokens[1], "menu", &value))
            return fault;
        menu.id = SInt16(value);
        if (out_->menus.count(menu.id) != 0)
            return Fault{"menu " + std::to_string(value) + " is described twice"};
        menu.title = tokens[2].text;
        menu.line = line_;
        menu_ = std::move(menu);
        return std::nullopt;
    }

    // A picture is a single line without an end, so it goes into `out_` at once.
    std::optional<Fault> pictureStatement(const std::vector<Token>& tokens)
    {
        if (auto fault = notInside())
            return fault;
        if (tokens.size() != 3 || !tokens[2].quoted)
            return Fault{"picture needs: picture ID \"FILE\""};
        PictureDescription picture;
        SInt32 value = 0;
        if (auto fault = id(tokens[1], "picture", &value))
            return fault;
        picture.id = SInt16(value);
        if (out_->pictures.count(picture.id) != 0)
            return Fault{"picture " + std::to_string(value) + " is described twice"};
        const std::string& file = tokens[2].text;
        // Only a bare file name is accepted, because LoadWindowDescriptions joins it to the folder
        // of the description.
        if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..")
            return Fault{"picture " + std::to_string(value) +
                         ": the file is a plain name in the description's folder"};
        picture.file = file;
        picture.line = line_;
        out_->pictures[picture.id] = std::move(picture);
        return std::nullopt;
    }

    // Closes whichever block is open. Nothing nests, so no name is needed to say which.
    std::optional<Fault> endStatement(const std::vector<Token>& tokens)
    {
        if (tokens.size() != 1)
            return Fault{"end takes nothing more"};
        if (window_) {
            // The key is copied out first, so that it does not depend on the window that is being
            // moved.
            SInt16 windowID = window_->id;
            out_->windows[windowID] = std::move(*window_);
            // A moved-from optional still counts as set. Without the reset the next window would
            // be refused as lying inside this one.
            window_.reset();
            return std::nullopt;
        }
        if (menu_) {
            SInt16 menuID = menu_->id;
            out_->menus[menuID] = std::move(*menu_);
            menu_.reset();
            return std::nullopt;
        }
        return Fault{"end without a window or menu"};
    }

    std::string file_;
    // Borrowed from the caller and filled as blocks are completed.
    WindowDescriptions* out_;
    PictureRefs pictures_;
    // The current line, counted from 1 once parse() has begun; items and blocks keep a copy for
    // later messages.
    int line_ = 0;
    std::optional<WindowDescription> window_;
    std::optional<MenuDescription> menu_;
};

}  // namespace

std::string_view ItemKindName(ItemKind kind)
{
    for (const auto& candidate : kKinds)
        if (candidate.kind == kind)
            return candidate.name;
    return "item";
}

// Null when the window has no such item. The pointer leads into `items`, so adding an item may
// invalidate it.
const ItemDescription* WindowDescription::item(SInt32 itemID) const
{
    for (const auto& candidate : items)
        if (candidate.id == itemID)
            return &candidate;
    return nullptr;
}

bool ParseWindowDescriptions(std::string_view text, const std::string& fileName,
                             WindowDescriptions* out, std::string* error, PictureRefs pictures)
{
    // Parsing fills a local, so `*out` keeps its old contents when there is a fault and is
    // replaced as a whole otherwise.
    WindowDescriptions parsed;
    if (!Parser(fileName, &parsed, pictures).parse(text, error))
        return false;
    *out = std::move(parsed);
    return true;
}

// Beyond parsing, this checks that each described picture exists and replaces its bare name with a
// full path. ParseWindowDescriptions by itself leaves the names as written.
bool LoadWindowDescriptions(const std::filesystem::path& file, WindowDescriptions* out,
                            std::string* error)
{
    // Binary mode passes line endings through unchanged; the parser removes carriage returns
    // itself.
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        *error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << stream.rdbuf();
    WindowDescriptions parsed;
    if (!ParseWindowDescriptions(text.str(), file.string(), &parsed, error))
        return false;
    // With an error code these calls do not throw on a file system error; a path that cannot be
    // examined counts as not found.
    std::error_code ec;
    for (auto& [id, picture] : parsed.pictures) {
        // Picture names are relative to the folder of the description, not to the working
        // directory.
        std::filesystem::path path = file.parent_path() / picture.file;
        if (!std::filesystem::is_regular_file(path, ec)) {
            *error = file.string() + ":" + std::to_string(picture.line) + ": picture " +
                     std::to_string(id) + ": file " + picture.file.string() + " not found";
            return false;
        }
        // An absolute path stays valid if the working directory changes before the picture is
        // loaded.
        picture.file = std::filesystem::absolute(path, ec);
    }
    *out = std::move(parsed);
    return true;
}

}  // namespace xthost
