// Window descriptions: the host's text format for a plug-in's windows,
// menus and pictures (the ".nib" resource files of a bundle).
//
// A UTF-8 text file, one statement a line. Blank lines and lines whose
// first non-blank character is '#' are comments. Tokens are separated by
// blanks; a text is written in double quotes, with the escapes \" \\ and \n.
// Numbers are decimal. Ids are 1 to 32767.
//
//   window ID X Y WIDTH HEIGHT "TITLE" [closebox] [resizable]
//       Starts a window: its content's top-left corner on the screen and
//       its size, in pixels. closebox and resizable are the window's
//       initial attributes. Its items follow; "end" closes it.
//   item ID KIND X Y WIDTH HEIGHT ["LABEL"] [OPTION...]
//       An item of the window being described, its rectangle in the
//       window's coordinates (inside the window). KIND is one of
//         text       static text        (LABEL: its initial text)
//         button     push button        (LABEL: its title)
//         radio      radio button       (LABEL: its title)
//         check      check box          (LABEL: its title)
//         popup      pop-up list        (rows follow)
//         image      image item         (an area the plug-in draws into)
//         picbutton  picture button     (LABEL: shown when it has no picture)
//         user       user item          (an area without behaviour)
//       OPTIONs: picture=ID (image items and picture buttons: the picture
//       shown at first), hidden or disabled (the initial state; enabled
//       otherwise), align=left|center|right (static texts).
//   row "TEXT"
//   separator
//       A row of the pop-up item just described, or of the menu being
//       described.
//   menu ID "TITLE"
//       Starts a menu: rows follow; "end" closes it. A pop-up takes a
//       menu's rows with XTListSetMenu.
//   picture ID "FILE"
//       A picture: a PNG file in the same folder as the description.
//   end
//       Ends the window or menu being described.
//
// A description that breaks any of these rules is refused as a whole with
// "FILE:LINE: fault".
#pragma once

#include <MacWindows.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace xthost {

enum class ItemKind {
    staticText,
    pushButton,
    radioButton,
    checkBox,
    popUp,
    imageItem,
    pictureButton,
    userItem,
};

// "static text", "push button", ...
std::string_view ItemKindName(ItemKind kind);

enum class TextAlign { left, center, right };

struct RowDescription {
    std::string text;
    bool separator = false;
};

struct ItemDescription {
    SInt32 id = 0;
    ItemKind kind = ItemKind::userItem;
    Rect bounds = {};  // window coordinates
    std::string label;
    SInt16 picture = 0;  // 0: none
    SInt32 state = 4;    // kXDItemHidden, kXDItemDisabled or kXDItemEnabled
    TextAlign align = TextAlign::left;
    std::vector<RowDescription> rows;
    int line = 0;
};

struct WindowDescription {
    SInt16 id = 0;
    std::string title;
    Rect bounds = {};  // the content, in global coordinates
    WindowAttributes attributes = kWindowNoAttributes;
    std::vector<ItemDescription> items;  // in the order described
    int line = 0;

    const ItemDescription* item(SInt32 itemID) const;
};

struct MenuDescription {
    SInt16 id = 0;
    std::string title;
    std::vector<RowDescription> rows;
    int line = 0;
};

struct PictureDescription {
    SInt16 id = 0;
    std::filesystem::path file;  // as written; absolute once loaded
    int line = 0;
};

struct WindowDescriptions {
    std::map<SInt16, WindowDescription> windows;
    std::map<SInt16, MenuDescription> menus;
    std::map<SInt16, PictureDescription> pictures;
};

// Where the pictures that items name (picture=ID) come from: picture
// statements of the same description, or resources outside it (the classic
// windows of generation 7, whose pictures are 'PNGf' resources).
enum class PictureRefs { described, external };

// Parses a description. False with `error` ("FILE:LINE: fault", FILE being
// `fileName`) when it breaks a rule; `out` is then left unchanged.
bool ParseWindowDescriptions(std::string_view text, const std::string& fileName,
                             WindowDescriptions* out, std::string* error,
                             PictureRefs pictures = PictureRefs::described);

// Reads and parses the file, and resolves every picture against the file's
// folder: a picture whose file is missing is a fault of its line.
bool LoadWindowDescriptions(const std::filesystem::path& file, WindowDescriptions* out,
                            std::string* error);

}  // namespace xthost
