// Texts the dialog runtime writes into the host's log and its snapshots.
#pragma once

#include <optional>
#include <string>

#include "XTDialogOps.h"

namespace xthost {

// "0x80000002 (initialise items)", "2 (item event)", ...
std::string MessageName(SInt32 message);
// "FFFF FFFF 0000"
std::string ColourText(const RGBColor& colour);
// The host's text styles (XTTextSetStyle): a size in pixels and a weight.
struct TextStyle {
    double size;
    bool bold;
};
// The style of `code`; nullopt for a code the host does not define.
std::optional<TextStyle> HostTextStyle(SInt32 code);

// A text in double quotes, with newlines and quotes escaped.
std::string Quoted(const std::string& text);

}  // namespace xthost
