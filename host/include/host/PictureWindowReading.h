// Reading the plug-in's picture window: its rows as a person reads them,
// and the numbers and keywords behind them, for the programs that show the
// window for others (xthost inspect, xthost report).
//
// The rows are the window's items, named here once by the item ids of the
// plug-in's window description. The values come from where each row came
// from, so the two cannot disagree:
//   - what the window shows as a number (resolution, effective resolution)
//     and what it names from the plug-in's string list (colour mode) is
//     read from the row itself;
//   - what a row rounds or formats (the size in KB, the dimensions in the
//     chosen unit, the scale, the date, the Mac-style path, the kind) is
//     taken from the host's record of the box that the plug-in asked the
//     host about when it made the row.
// A row that shows no value (" – ") or an unknown one (" ? ") has no value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/DialogRuntime.h"
#include "host/Document.h"

namespace xthost {

class Host;
class ResourceSets;

// The plug-in's picture window.
inline constexpr SInt16 kPictureWindowID = 23334;

// One row of the window: a label and the text of the item beside it.
struct PictureWindowRow {
    const char* key;    // stable name: "fileName", "resolution", ...
    std::string label;  // the label item's text without its colon
    std::string text;   // what the value item shows
    // False for a setting of the window (the units pop-up) rather than a
    // fact of the picture.
    bool pictureFact = true;
};

// A value behind the rows: a number, a keyword or text, or none.
struct PictureValue {
    const char* key;
    std::variant<std::monostate, double, std::string> value;

    bool known() const { return value.index() != 0; }
    const double* number() const { return std::get_if<double>(&value); }
    const std::string* text() const { return std::get_if<std::string>(&value); }
};

struct PictureWindowReading {
    BoxID box = 0;
    std::string counter;  // the position counter ("Spread 1 - Image 2 of 5")
    std::vector<PictureWindowRow> rows;
    std::vector<PictureValue> values;

    // The row or value under `key`; null when there is none.
    const PictureWindowRow* row(std::string_view key) const;
    const PictureValue* value(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<std::string> keyword(std::string_view key) const;
};

// The keys of the values, in the order they are read (the columns of a
// table of them).
const std::vector<const char*>& PictureValueKeys();
// The keys of the rows that are facts of the picture, in window order.
const std::vector<const char*>& PictureRowKeys();

// Reads the picture window `window` while it shows box `box` of `document`.
// The host gives the plug-in's string list, through which the colour
// mode's text is named.
PictureWindowReading ReadPictureWindow(const DialogSession& window, const Document& document,
                                       BoxID box, Host& host);

// The box the window shows, as the window itself tells it: a click on its
// preview makes the layout go to the box and select it. 0 when the window
// has no clickable preview (the generation-7 build) or the click did not
// select a box.
BoxID BoxShownInPictureWindow(DialogSession& window, const Document& document);

// Why the picture of the selected box of the front document has no size,
// so that the plug-in does not open its window on it ("the picture has no
// size at its stated resolution (W x H pixels at X x Y dpi)"): its bounds
// come to less than a point's 1/65536 both ways. Empty when it has a size.
std::string WhySelectedPictureHasNoSize(Host& host);

// Asks the plug-in to open its window on the selected box of the front
// document, as a user of the host's generation would: from the plug-in's
// item of the Style menu, or, in generation 7, whose build adds no menu
// item, by a double-click on the box. The window's driver then acts on it.
// Empty when it was asked, else why not; *fatal when no other box can fare
// better (the plug-in put no item into the menu).
std::string OpenPictureWindow(Host& host, bool* fatal);

// A click on the window's step button that goes on to the next picture box
// (across spreads, as the plug-in steps); false when the window has no
// such button. The window beeps and stays when there is no further box.
bool StepToNextPictureBox(DialogSession& window);

// Whether `text` is a row that shows no value: empty, " – " or " ? ".
bool RowShowsNoValue(std::string_view text);
bool RowIsUnknown(std::string_view text);  // " ? " alone

// Seconds since 1970 as ISO 8601 in local time with its zone
// ("2026-12-18T09:11:29+01:00").
std::string LocalISO8601(std::int64_t secondsSince1970);

}  // namespace xthost
