// The picture window: its messages, the set-up and opening of its items,
// the item events, and what the display shows for a picture box, through
// the stand-in host's dialog runtime and a dialog driver.
#include <gtest/gtest.h>

#include <cstring>

#include <platform/MacRoman.h>
#include <platform/RecordingBackend.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "apps/Preferences.h"
#include "inspect/PictureInfo.h"
#include "support/IccFixtures.h"
#include "support/PictureWindow.h"
#include "support/desktop_sandbox.h"
#include "window/Controller.h"
#include "window/Navigation.h"

namespace {

using Scope = macsys::XdgSandbox::Scope;
using zptest::CaseName;
using zptest::Layout;
using zptest::PictureBox;
using zptest::WindowTest;

// The fixture folder is a string-literal macro, so the file name joins on at compile time. Several
// tests compare the window's name item with the last part of these paths, so renaming a fixture
// breaks them too.
const std::string kTIFF = ZP_FIXTURES_DIR "/inspect/rgb-300dpi.tif";
const std::string kJPEG = ZP_FIXTURES_DIR "/inspect/gray-200dpi.jpg";
const std::string kPSD = ZP_FIXTURES_DIR "/inspect/rgb-72.9dpi.psd";
const std::string kPNG = ZP_FIXTURES_DIR "/inspect/rgb-150dpi.png";

// Components are 16 bits wide, so full intensity is 0xFFFF and not 0xFF. Yellow is expected behind
// the file name, the conflict message and the kinds that can be updated.
constexpr RGBColor kYellow = {0xFFFF, 0xFFFF, 0x0000};
constexpr RGBColor kGreen = {0x0000, 0xFFFF, 0x0000};
constexpr RGBColor kRed = {0xFFFF, 0x0000, 0x0000};

// Lets the tests compare an item's colour as a whole. Callers first check that the item has a
// colour, and the && then keeps an absent one from being dereferenced.
bool operator==(const RGBColor& a, const RGBColor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A row of the picture info record as UTF-8.
std::string Row(const unsigned char* pascal)
{
    // Byte 0 is the length and the text starts at byte 1, so the view needs no terminator. The
    // bytes are read as Mac Roman: 0xD0 comes back as the en dash that the resolution tests
    // compare with. A row holding UTF-8 would come out garbled here.
    return macsys::MacRomanToUTF8(
        std::string_view(reinterpret_cast<const char*>(pascal + 1), pascal[0]));
}

// ---------------------------------------------------------------------------
// Opening and set-up

TEST_F(WindowTest, OpensOnTheSelectedBoxWithItsItemsSetUp)
{
    start(Layout({PictureBox(1, kTIFF) + ", " + PictureBox(2, kJPEG)}));
    G_USERPREFS.dimensionUnits = 5;
    openWindow(2, [&](xthost::DialogSession& window) {
        EXPECT_TRUE(G_ZORVANEDIALOGOPEN);
        EXPECT_EQ(G_INFO.boxID, 2u);
        EXPECT_EQ(G_INFO.spreadNumber, 1);
        EXPECT_EQ(G_DIALOGID, window.dialogID());
        EXPECT_FALSE(G_FIRSTTIME) << "the first drawing is done";
        EXPECT_EQ(window.text(kFileNameItem), "gray-200dpi.jpg");

        // The window gained its close box and lost its resize box.
        WindowAttributes attributes = 0;
        GetWindowAttributes(G_DIALOGWPTR, &attributes);
        EXPECT_TRUE(attributes & kWindowCloseBoxAttribute);
        EXPECT_FALSE(attributes & kWindowResizableAttribute);

        const xthost::DialogItem* name = window.item(kFileNameItem);
        EXPECT_EQ(name->style, 264);
        EXPECT_TRUE(name->backColor && *name->backColor == kYellow);
        const xthost::DialogItem* counter = window.item(kPositionCounterItem);
        EXPECT_EQ(counter->style, 266);
        ASSERT_TRUE(counter->backColor);
        EXPECT_EQ(counter->backColor->red, 0xEEEE);
        EXPECT_EQ(window.item(kFullResLabel)->style, 12);
        // Picture Usage is made a default button before Open is: Open, made
        // so last, is the window's one default button.
        EXPECT_EQ(window.item(kOpenButton)->buttonKind, kXDButtonDefault);
        EXPECT_EQ(window.item(kPictureUsageButton)->buttonKind, kXDButtonPlain);
        EXPECT_EQ(window.item(kCloseButton)->buttonKind, kXDButtonCloses);
        EXPECT_NE(window.item(kPreviewItem)->imageOptions & kXDImageClickable, 0u);
        EXPECT_EQ(window.item(kFullResOffRadio)->radioGroup,
                  window.item(kFullResOnRadio)->radioGroup);

        // The units pop-up: the menu's rows with a separator at row 1, the
        // stored row chosen.
        const xthost::DialogItem* units = window.item(kDimensionUnitsPopUp);
        ASSERT_EQ(units->rows.size(), 7u);
        EXPECT_TRUE(units->rows[1].separator);
        EXPECT_EQ(units->selectedRow, 5);
    });
    EXPECT_FALSE(G_ZORVANEDIALOGOPEN);
}

// A unit that selects no row of the pop-up (a record made elsewhere) shows
// the document's units, row 0, and is kept as row 0; the host sees no
// selection of a separator or a missing row.
class UnitsFallbackTest : public WindowTest, public ::testing::WithParamInterface<SInt32> {};

// The bad unit is planted before the window opens. The set-up must then both select row 0 and
// write 0 back to the record, so that closing the window cannot save the bad value again.
TEST_P(UnitsFallbackTest, SelectsRowZero)
{
    start(Layout({PictureBox(1, kTIFF)}));
    G_USERPREFS.dimensionUnits = GetParam();
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.item(kDimensionUnitsPopUp)->selectedRow, 0);
        EXPECT_EQ(G_USERPREFS.dimensionUnits, 0);
    });
    // Looks at the whole run after the window has closed: the host must not have logged a
    // selection of a separator or of a row that does not exist.
    EXPECT_EQ(host().log().firstMisuse(), std::nullopt);
}

// With seven rows, 1 is the separator, 7 is the first index past the end and -1 lies below the
// start. 0x05000000 is the valid unit 5 with its four bytes reversed, which as a number is far
// past the last row.
INSTANTIATE_TEST_SUITE_P(Units, UnitsFallbackTest, ::testing::Values(1, 7, -1, 0x05000000));

// Messages sent by hand show the answers directly: 0 for the idle message and for an unknown
// number, 1 for one the window handles. Sending the set-up message here also runs the set-up a
// second time on the open window.
TEST_F(WindowTest, AnswersTheMessagesItHandlesAndNoOthers)
{
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession&) {
        EXPECT_EQ(Send(kXDMsgIdle), 0);
        EXPECT_EQ(Send(0x1234), 0);
        EXPECT_EQ(Send(kXDMsgInitItems), 1);
    });
    // The window described itself, set its items up and opened, each
    // answered with 1, in the host's order.
    std::vector<std::string> messages = host().log().details("window message");
    // Guards the three indexed reads below. The log may be longer, because it also covers what
    // happened after the opening, so only its first three entries are compared.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_NE(messages[0].find("describe window) -> 1, window 23334"), std::string::npos);
    EXPECT_NE(messages[1].find("initialise items) -> 1"), std::string::npos);
    EXPECT_NE(messages[2].find("opened) -> 1"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The EditOriginal conflict message (item 44)

struct ConflictCase {
    // The status has a meaning only when loaded is true; with loaded false the host is left
    // without the extension and the 0 in the table is a filler.
    const char* name;
    bool loaded;
    SInt32 status;
    bool shown;
};
// GoogleTest finds this overload through the type's namespace and prints the case name in place of
// the raw bytes of the struct. The other case types here have one for the same reason.
void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }

class ConflictMessageTest : public WindowTest,
                            public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(ConflictMessageTest, ShowsOnlyWhileEditOriginalRuns)
{
    const ConflictCase& c = GetParam();
    start(Layout({PictureBox(1, kTIFF)}), [&](xthost::Host& host) {
        if (!c.loaded)
            return;
        host.lifecycle().xtensions().set(kEditOriginalXTCode, xthost::XTensionPresence::present);
        host.lifecycle().xtensions().find(kEditOriginalXTCode)->status = c.status;
    });
    openWindow(1, [&](xthost::DialogSession& window) {
        const xthost::DialogItem* message = window.item(kConflictMessageItem);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->visible(), c.shown);
        EXPECT_EQ(window.text(kConflictMessageItem),
                  "Remove EditOriginal XT from the XTensions folder to avoid conflict with "
                  "Zorvane Pro");
        EXPECT_TRUE(message->backColor && *message->backColor == kYellow);
    });
}

// Only a status of exactly 4 shows the message. 0xFFFF and -1 both have the bit of value 4 set, so
// testing that bit in place of the whole value would show the message wrongly. As an SInt32,
// 0xFFFF is 65535 and differs from -1.
INSTANTIATE_TEST_SUITE_P(EditOriginal, ConflictMessageTest,
                         ::testing::Values(ConflictCase{"Absent", false, 0, false},
                                           ConflictCase{"Running", true, 4, true},
                                           ConflictCase{"LoadedNotRunning", true, 2, false},
                                           ConflictCase{"StatusFFFF", true, 0xFFFF, false},
                                           ConflictCase{"StatusMinusOne", true, -1, false}),
                         CaseName());

// ---------------------------------------------------------------------------
// Step buttons (items 41 and 42)

struct StepCase {
    // One row describes one button pressed while box 2 of 3 is shown: the picture it has while
    // held down, the picture it returns to, and the counter and box expected after the release.
    const char* name;
    SInt32 button;
    SInt32 pressedPicture;
    SInt32 normalPicture;
    const char* counterAfter;
    UInt32 boxAfter;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class StepButtonTest : public WindowTest, public ::testing::WithParamInterface<StepCase> {};

// A step happens on release, not on press. The press may change the button's own picture but must
// leave the box, the counter and the collected record alone, so that letting go outside can still
// cancel it.
TEST_P(StepButtonTest, APressOnlyShowsThePressedPictureAndTheReleaseSteps)
{
    const StepCase& c = GetParam();
    start(
        Layout({PictureBox(1, kTIFF) + ", " + PictureBox(2, kJPEG) + ", " + PictureBox(3, kPSD)}));
    openWindow(2, [&](xthost::DialogSession& window) {
        // Opening the window already collects the record, so the count is taken just before the
        // press and compared with the count just after it.
        size_t infoCalls = loggedCalls("XTGetBoxPicture");
        ASSERT_TRUE(window.press(c.button));
        EXPECT_EQ(window.item(c.button)->picture, c.pressedPicture);
        EXPECT_EQ(G_INFO.boxID, 2u);
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 1 - Image 2 of 3");
        EXPECT_EQ(loggedCalls("XTGetBoxPicture"), infoCalls) << "the press collected nothing";

        ASSERT_TRUE(window.release(c.button));
        EXPECT_EQ(window.item(c.button)->picture, c.normalPicture);
        EXPECT_EQ(G_INFO.boxID, c.boxAfter);
        EXPECT_EQ(window.text(kPositionCounterItem), c.counterAfter);
    });
    // Box 2 has a neighbour on both sides, so neither direction may beep.
    EXPECT_TRUE(beeps().empty());
}

// Passing false releases the mouse outside the button. The normal picture must still come back, or
// the button would stay drawn as pressed, and box 2 must stay the current one.
TEST_P(StepButtonTest, AReleaseOutsideRestoresThePictureWithoutStepping)
{
    const StepCase& c = GetParam();
    start(
        Layout({PictureBox(1, kTIFF) + ", " + PictureBox(2, kJPEG) + ", " + PictureBox(3, kPSD)}));
    openWindow(2, [&](xthost::DialogSession& window) {
        ASSERT_TRUE(window.press(c.button));
        ASSERT_TRUE(window.release(c.button, false));
        EXPECT_EQ(window.item(c.button)->picture, c.normalPicture);
        EXPECT_EQ(G_INFO.boxID, 2u);
    });
}

// Both cases start at image 2 of 3, so forward ends at image 3 and backward at image 1. The first
// picture number is the pressed state and the second the normal one.
INSTANTIATE_TEST_SUITE_P(Buttons, StepButtonTest,
                         ::testing::Values(StepCase{"Forward41", kStepForwardButton, 23339, 23340,
                                                    "Spread 1 - Image 3 of 3", 3},
                                           StepCase{"Backward42", kStepBackwardButton, 23341, 23342,
                                                    "Spread 1 - Image 1 of 3", 1}),
                         CaseName());

// A refused step must leave everything as it was: the same box, the same file name, and the button
// back at its normal picture.
TEST_F(WindowTest, AStepPastTheLastPictureBeepsAndKeepsThePicture)
{
    start(Layout({PictureBox(1, kTIFF) + ", " + PictureBox(2, kJPEG)}));
    openWindow(2, [&](xthost::DialogSession& window) {
        ASSERT_TRUE(window.click(kStepForwardButton));
        EXPECT_EQ(G_INFO.boxID, 2u);
        EXPECT_EQ(window.text(kFileNameItem), "gray-200dpi.jpg");
        EXPECT_EQ(window.item(kStepForwardButton)->picture, kStepForwardPicture);
    });
    // The braces make a list with one element of value 5, not five elements, so exactly one beep
    // is expected.
    EXPECT_EQ(beeps(), std::vector<short>{5});
}

// Stepping forward from the last picture of a spread leads to the first one of the next, here
// image 1 of 2 on spread 2. Stepping back from there returns to spread 1. The counter's total is
// that of the spread shown, not of the document.
TEST_F(WindowTest, StepsOnToTheNextSpreadAndBack)
{
    start(Layout({PictureBox(1, kTIFF), PictureBox(2, kJPEG) + ", " + PictureBox(3, kPSD)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        ASSERT_TRUE(window.click(kStepForwardButton));
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 2 - Image 1 of 2");
        EXPECT_EQ(window.text(kFileNameItem), "gray-200dpi.jpg");
        ASSERT_TRUE(window.click(kStepBackwardButton));
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 1 - Image 1 of 1");
        EXPECT_EQ(window.text(kFileNameItem), "rgb-300dpi.tif");
    });
    EXPECT_TRUE(beeps().empty());
}

// A master page's picture boxes are a spread of their own: the window
// counts them, and the steps stay among them.
TEST_F(WindowTest, StepsStayAmongTheBoxesOfAMasterPage)
{
    // Box 101 lies between the two pictures but holds text, so it is not counted: box 100 is image
    // 1 of 2 and box 102 image 2 of 2. The counter gives the master page as spread 0. Box 1 sits
    // on a real spread, as somewhere the steps could wrongly lead.
    std::string json =
        R"({"layout": 1, "masters": [{"name": "A-Master", "boxes": [)" + PictureBox(100, kTIFF) +
        R"(, {"id": 101, "type": "text", "text": "Folio"}, )" + PictureBox(102, kJPEG) +
        R"(]}], "spreads": [{"pages": [{"master": "A-Master"}], "boxes": [)" + PictureBox(1, kPSD) +
        "]}]}";
    start(json);
    // Walks the master page to both ends. Forward from 102 is refused, back reaches 100, back
    // again is refused, and forward returns to 102. A refusal must not block the next step in the
    // other direction.
    openWindow(102, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 0 - Image 2 of 2");
        ASSERT_TRUE(window.click(kStepForwardButton));
        EXPECT_EQ(G_INFO.boxID, 102u) << "no step from a master page into the spreads";
        ASSERT_TRUE(window.click(kStepBackwardButton));
        EXPECT_EQ(G_INFO.boxID, 100u);
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 0 - Image 1 of 2");
        ASSERT_TRUE(window.click(kStepBackwardButton));
        EXPECT_EQ(G_INFO.boxID, 100u);
        ASSERT_TRUE(window.click(kStepForwardButton));
        EXPECT_EQ(G_INFO.boxID, 102u);
        EXPECT_EQ(window.text(kFileNameItem), "gray-200dpi.jpg");
    });
    // One beep for the refused step at each end. The check stands before the second window is
    // opened, so that steps made there cannot add to the list. The extra parentheses keep the
    // comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(beeps(), (std::vector<short>{5, 5}));
    // The spread's own box still steps only within the document's spreads.
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 1 - Image 1 of 1");
        ASSERT_TRUE(window.click(kStepBackwardButton));
        EXPECT_EQ(G_INFO.boxID, 1u);
    });
}

// More listed boxes on a spread than the list holds: both directions step
// over the boxes past the list, so the counter never shows "Image 0".
class SpreadListCapTest : public WindowTest {
protected:
    // The base set-up has to run first, because start relies on it. Spread 1 then gets two boxes
    // more than the list holds: with the limit of 50000 that the counter shows, the ids run from 1
    // to 50002, and 50001 and 50002 stay outside the list.
    void SetUp() override
    {
        WindowTest::SetUp();
        std::string first;
        for (UInt32 id = 1; id <= kMaxSpreadBoxes + 2; ++id)
            first += (id > 1 ? ", " : "") + zptest::PastedPictureBox(int(id));
        start(Layout({first, PictureBox(kAfter, kTIFF)}));
    }
    // Ids on spread 1 are handed out in order from 1, so the list's last entry has the limit
    // itself as its id. The id of spread 2's box must stay above the limit plus 2, or it would
    // repeat an id of spread 1.
    static constexpr UInt32 kLast = kMaxSpreadBoxes;  // the list's last entry
    static constexpr UInt32 kAfter = 60000;           // spread 2's box
};

// The path is 50001, back to 50000, forward to 60000, back to 50000. Image 0 appears only at the
// start, because the window was opened straight on an unlisted box; no step may land on 50001 or
// 50002.
TEST_F(SpreadListCapTest, BothDirectionsStepOverTheBoxesPastTheList)
{
    // Opened on a box past the list: the backward step leads into the list,
    // the forward step from its last entry on to spread 2, and back.
    openWindow(kLast + 1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 1 - Image 0 of 50000");
        ASSERT_TRUE(window.click(kStepBackwardButton));
        EXPECT_EQ(G_INFO.boxID, kLast);
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 1 - Image 50000 of 50000");
        ASSERT_TRUE(window.click(kStepForwardButton));
        EXPECT_EQ(G_INFO.boxID, kAfter);
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 2 - Image 1 of 1");
        ASSERT_TRUE(window.click(kStepBackwardButton));
        EXPECT_EQ(G_INFO.boxID, kLast);
        EXPECT_EQ(window.text(kPositionCounterItem), "Spread 1 - Image 50000 of 50000");
    });
    EXPECT_TRUE(beeps().empty());
}

// Texts outside Mac Roman or past a row's room: the window and its
// snapshot show each as the desktop spells it, cut at a character boundary,
// never empty or garbled.
struct ShownTextCase {
    // The name and the profile description are what goes in, the two shown texts what must come
    // out, all in UTF-8. Input and output differ only where a description is too long for its row.
    const char* name;
    std::string fileName;     // the picture file's name
    std::string description;  // its profile's description
    std::string shownName, shownProfile;
};
void PrintTo(const ShownTextCase& c, std::ostream* os) { *os << c.name; }

// Counts repeats of the whole text, not bytes: 125 times a two-byte letter gives 250 bytes.
std::string Repeated(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// 251 letters and the 4 bytes of the extension make 255. This is more than the 254 bytes of a row,
// so the test also shows that the file name is not cut to a row's length.
const std::string kLongName = std::string(251, 'n') + ".eps";  // 255 bytes, the most a name has

// The cut lengths follow from 254 bytes a row. The CJK character takes 3 bytes, so 84 of them make
// 252 and an 85th would need 255. The emoji takes 4, so 63 make 252 and a 64th would need 256. The
// long Greek name is 1 + 250 + 4 = 255 bytes and is shown whole.
const ShownTextCase kShownTexts[] = {
    {"MacRoman", "caf\u00E9.eps", "Caf\u00E9 RGB", "caf\u00E9.eps", "Caf\u00E9 RGB"},
    {"Greek", "\u03B1\u03B2\u03B3.eps", "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1 RGB",
     "\u03B1\u03B2\u03B3.eps", "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1 RGB"},
    {"CJK", "\u65E5\u672C\u8A9E.eps", "sRGB \u65E5\u672C profile", "\u65E5\u672C\u8A9E.eps",
     "sRGB \u65E5\u672C profile"},
    {"Emoji", "\U0001F3A8.eps", "Palette \U0001F3A8", "\U0001F3A8.eps", "Palette \U0001F3A8"},
    {"Name255Bytes", kLongName, "sRGB", kLongName, "sRGB"},
    {"Greek255ByteName", "a" + Repeated("\u03B1", 125) + ".eps", "sRGB",
     "a" + Repeated("\u03B1", 125) + ".eps", "sRGB"},
    // A row holds 254 bytes.
    {"Profile300Characters", "long.eps", std::string(300, 'p'), "long.eps", std::string(254, 'p')},
    {"CJKProfile300Characters", "long.eps", Repeated("\u8272", 300), "long.eps",
     Repeated("\u8272", 84)},
    {"EmojiProfile300Characters", "long.eps", Repeated("\U0001F3A8", 300), "long.eps",
     Repeated("\U0001F3A8", 63)},
};

class ShownTextTest : public WindowTest, public ::testing::WithParamInterface<ShownTextCase> {};

TEST_P(ShownTextTest, ShowsTheTextAsTheDesktopSpellsIt)
{
    const ShownTextCase& c = GetParam();
    std::string profile = zptest::ProfileWithDescription(c.description);
    // Without a profile the picture would have no description to show, so a failure to build one
    // ends the test here and not at a misleading comparison further down.
    ASSERT_FALSE(profile.empty());
    // The picture is created on disk under the name of the case, so the name shown comes from a
    // real file and not from the layout's text alone.
    std::filesystem::path file =
        temp().write("pictures/" + c.fileName, zptest::EpsWithProfile(profile));
    start(Layout({PictureBox(1, file.string())}));
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.text(kFileNameItem), c.shownName);
        EXPECT_EQ(window.text(kColourProfileItem), c.shownProfile);
        // The snapshot must contain the same two texts as the items. It is added to the message so
        // that a failure shows what was really there.
        std::string snapshot = window.snapshotText();
        EXPECT_NE(snapshot.find(c.shownName), std::string::npos) << snapshot;
        EXPECT_NE(snapshot.find(c.shownProfile), std::string::npos) << snapshot;
    });
}

INSTANTIATE_TEST_SUITE_P(Texts, ShownTextTest, ::testing::ValuesIn(kShownTexts), CaseName());

// ---------------------------------------------------------------------------
// Drawing the icons (message 22)

TEST_F(WindowTest, TheIconsAreDrawnOnlyAtTheFirstDrawingAfterSetUp)
{
    // G_FIRSTTIME controls the drawing: set-up raises it, and the first drawn message draws the
    // icons and clears it. It is already false here because opening the window included that first
    // drawing.
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession&) {
        EXPECT_FALSE(G_FIRSTTIME);
        // Both counts are taken after the opening, whose own drawing made such calls. If they stay
        // equal across the next drawn message, nothing was painted again.
        size_t drawn = loggedCalls("XTBeginDialogAccess");
        size_t painted = loggedCalls("XTGetItemPortRect");
        Send(kXDMsgDrawn);
        EXPECT_FALSE(G_FIRSTTIME);
        EXPECT_EQ(loggedCalls("XTBeginDialogAccess"), drawn);
        EXPECT_EQ(loggedCalls("XTGetItemPortRect"), painted);
        // A new set-up draws them once more.
        Send(kXDMsgInitItems);
        EXPECT_TRUE(G_FIRSTTIME);
        Send(kXDMsgDrawn);
        EXPECT_FALSE(G_FIRSTTIME);
    });
}

// ---------------------------------------------------------------------------
// The position counter (item 43)

struct CounterCase {
    const char* name;
    UInt32 box;
    const char* counter;
};
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class PositionCounterTest : public WindowTest, public ::testing::WithParamInterface<CounterCase> {
protected:
    // Spread 1 and 2 one picture each; spread 3 five listed pictures among
    // a text box, an empty picture box and a drop-shadow box (17).
    void SetUp() override
    {
        // The base set-up comes first, and the document is started here as well, so that the test
        // itself only has to open the window on its box.
        WindowTest::SetUp();
        std::string third;
        // Even ids get the TIFF and odd ids the JPEG. The text box 15 and the empty box 16 go in
        // after 11, so the order on the spread is 10, 11, 15, 16, 12, 13, 14, 17.
        for (int id = 10; id <= 14; ++id) {
            third += PictureBox(id, id % 2 ? kJPEG : kTIFF) + ", ";
            if (id == 11)
                third += R"({"id": 15, "type": "text", "text": "Caption"}, )"
                         R"({"id": 16, "type": "picture"}, )";
        }
        // Every pass of the loop ends with a comma, so a box without one has to close the list.
        // This one has a picture like the others; its extra data is what sets it apart as a
        // drop-shadow box.
        third += R"({"id": 17, "type": "picture", "extraData": {"SHDQ": true}, "picture": )"
                 R"({"file": ")" +
                 kTIFF + R"("}})";
        start(Layout({PictureBox(1, kTIFF), PictureBox(2, kPSD), third}, R"({"QFAU": "present"})"));
    }
};

// The number is the box's place among the listed pictures, not among all the boxes and not its id.
// Box 14 is the seventh box on its spread but the fifth listed picture.
TEST_P(PositionCounterTest, CountsTheListedPictureBoxesOfTheSpread)
{
    openWindow(GetParam().box, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.text(kPositionCounterItem), GetParam().counter);
        EXPECT_EQ(window.item(kPositionCounterItem)->shownTextFlags(), 1);
    });
}

// Box 17 can still be opened though it is not in the list: its place is then 0, while the total
// stays at 5.
INSTANTIATE_TEST_SUITE_P(
    Counter, PositionCounterTest,
    ::testing::Values(CounterCase{"SecondOfFive", 11, "Spread 3 - Image 2 of 5"},
                      CounterCase{"LastOfFive", 14, "Spread 3 - Image 5 of 5"},
                      CounterCase{"UnlistedDropShadowBox", 17, "Spread 3 - Image 0 of 5"},
                      CounterCase{"OnlyPictureOfItsSpread", 2, "Spread 2 - Image 1 of 1"}),
    CaseName());

// ---------------------------------------------------------------------------
// Resolution (item 28)

struct ResolutionCase {
    const char* name;
    std::string box;  // the box, id 1
    // The whole text, or empty: the resolution row followed by its
    // effective resolution.
    const char* text;
};
void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << c.name; }

class ResolutionTest : public WindowTest, public ::testing::WithParamInterface<ResolutionCase> {};

// An empty text in the case means that the expected value is put together from the record's own
// rows, so the test checks how the two are joined and not which numbers the fixture gives.
TEST_P(ResolutionTest, AppendsTheEffectiveResolutionOnlyWhenItIsKnown)
{
    start(Layout({GetParam().box}));
    openWindow(1, [&](xthost::DialogSession& window) {
        std::string expected = GetParam().text;
        if (expected.empty()) {
            // Makes sure the case really has an effective resolution. With the dash for "none" in
            // that row, the text built below would expect a suffix that should not be there.
            ASSERT_NE(Row(G_INFO.effectiveResolutionText), " \u2013 ");
            expected = Row(G_INFO.resolutionText) +
                       " (Effective: " + Row(G_INFO.effectiveResolutionText) + ")";
        }
        EXPECT_EQ(window.text(kResolutionItem), expected);
        EXPECT_EQ(window.item(kResolutionItem)->shownTextFlags(), 128);
    });
}

// Unknown values carry their own spaces. For the file that cannot be reached, " ? " and "
// (Effective: " and " ? " and ")" join to the text given, double spaces included. A missing
// picture shows the same " ? " but gets no suffix, because its kind is 1.
INSTANTIATE_TEST_SUITE_P(
    Item28, ResolutionTest,
    ::testing::Values(
        ResolutionCase{"KnownAtTheBoxScale", PictureBox(1, kTIFF, R"("scale": 50)"), ""},
        // The host gives the file's details but the file cannot be reached:
        // both rows are unknown, and the unknown value is appended.
        ResolutionCase{"FileNotReachable",
                       PictureBox(1, kTIFF, R"("override": {"available": false})"),
                       " ?  (Effective:  ? )"},
        ResolutionCase{"MissingPictureGetsNoSuffix",
                       PictureBox(1, kTIFF, R"("override": {"kind": 1, "available": false})"),
                       " ? "},
        ResolutionCase{
            "PictureWithoutFileGetsNoSuffix",
            R"({"id": 1, "type": "picture", "picture": {"pasted": {"width": 72, "height": 36}}})",
            " \u2013 "}),
    CaseName());

// ---------------------------------------------------------------------------
// Picture kinds: the update button (item 6), the kind's colour (item 10)
// and the controls a picture without its file's details allows

struct KindCase {
    // Updatable is the expected state of the update button, and colour the expected background of
    // the item that names the kind.
    const char* name;
    SInt16 kind;
    bool updatable;
    RGBColor colour;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class PictureKindTest : public WindowTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PictureKindTest, EnablesUpdateForChangedPicturesAndColoursTheKind)
{
    const KindCase& c = GetParam();
    std::string override = c.kind == 1 ? R"("override": {"kind": 1, "available": false})"
                                       : R"("override": {"kind": )" + std::to_string(c.kind) + "}";
    start(Layout({PictureBox(1, kTIFF, override)}), [](xthost::Host& host) {
        host.lifecycle().xtensions().set(XTCODE("QPRF"), xthost::XTensionPresence::present);
    });
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.item(kUpdateButton)->enabled(), c.updatable);
        const xthost::DialogItem* kind = window.item(kPictureKindItem);
        EXPECT_EQ(window.text(kPictureKindItem), xthost::PictureKindName(c.kind).value());
        EXPECT_EQ(kind->shownTextFlags(), 129);
        EXPECT_TRUE(kind->backColor && *kind->backColor == c.colour);
        bool detailsKnown = c.kind != 1;
        for (SInt32 item :
             {kOpenButton, kRevealButton, kOpenWithPopUp, kFullResOffRadio, kFullResOnRadio})
            EXPECT_EQ(window.item(item)->enabled(), detailsKnown) << "item " << item;
        EXPECT_TRUE(window.item(kPathPopUp)->enabled()) << "its rows are disabled, not it";
    });
}

// Green goes with an unchanged picture and red with a missing one, and neither can be updated. The
// three kinds in yellow are those that can.
INSTANTIATE_TEST_SUITE_P(Kinds, PictureKindTest,
                         ::testing::Values(KindCase{"OK", 0, false, kGreen},
                                           KindCase{"Missing", 1, false, kRed},
                                           KindCase{"Modified", 2, true, kYellow},
                                           KindCase{"WrongType", 6, true, kYellow},
                                           KindCase{"Moved", 8, true, kYellow}),
                         CaseName());

TEST_F(WindowTest, APictureWithoutAFileOnDiskAllowsNoFileActions)
{
    start(
        Layout(
            {R"({"id": 1, "type": "picture", "picture": {"pasted": {"width": 72, "height": 36}}})"}),
        [](xthost::Host& host) {
            host.lifecycle().xtensions().set(XTCODE("QPRF"), xthost::XTensionPresence::present);
        });
    openWindow(1, [&](xthost::DialogSession& window) {
        for (SInt32 item : {kPathPopUp, kRevealButton, kOpenWithPopUp, kAlwaysOpenWithCheckBox,
                            kFullResOffRadio, kFullResOnRadio, kOpenButton})
            EXPECT_FALSE(window.item(item)->enabled()) << "item " << item;
        EXPECT_EQ(window.text(kFormatItem), "PICT");
    });
}

TEST_F(WindowTest, UpdateReimportsThePictureAndRefreshesTheLayout)
{
    start(Layout({PictureBox(1, kTIFF, R"("override": {"kind": 2})")}));
    openWindow(1, [&](xthost::DialogSession& window) {
        ASSERT_EQ(window.text(kPictureKindItem), xthost::PictureKindName(2).value());
        ASSERT_TRUE(window.item(kUpdateButton)->enabled());
        ASSERT_TRUE(window.click(kUpdateButton));
        EXPECT_EQ(loggedCalls("XTRefreshDisplay"), 1u);
        // The window shows the re-imported picture: up to date, nothing
        // left to update.
        EXPECT_EQ(window.text(kPictureKindItem), xthost::PictureKindName(0).value());
        EXPECT_FALSE(window.item(kUpdateButton)->enabled());
        EXPECT_EQ(window.text(kFileNameItem), "rgb-300dpi.tif");
    });
    const xthost::Box* box = host().workspace().documents().current()->findBox(1);
    EXPECT_EQ(box->picture->currentKind(), xthost::kPictureKindOK) << "re-imported";
}

// ---------------------------------------------------------------------------
// Full-resolution preview (items 15 and 16)

TEST_F(WindowTest, TheRadioButtonsShowAndSetTheFullResolutionPreview)
{
    start(Layout({PictureBox(1, kTIFF, R"("fullResolution": true)")}), [](xthost::Host& host) {
        host.lifecycle().xtensions().set(XTCODE("QPRF"), xthost::XTensionPresence::present);
    });
    const xthost::Box* box = host().workspace().documents().current()->findBox(1);
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.item(kFullResOnRadio)->value, 1);
        EXPECT_EQ(window.item(kFullResOffRadio)->value, 0);
        ASSERT_TRUE(window.click(kFullResOffRadio));
        EXPECT_FALSE(box->picture->fullResolution);
        ASSERT_TRUE(window.click(kFullResOnRadio));
        EXPECT_TRUE(box->picture->fullResolution);
    });
}

// Nothing registers the preview extension here, in contrast to the test above, and the picture
// itself is an ordinary one with its file in place.
TEST_F(WindowTest, WithoutThePreviewXTensionTheRadioButtonsAreDisabled)
{
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_FALSE(window.item(kFullResOffRadio)->enabled());
        EXPECT_FALSE(window.item(kFullResOnRadio)->enabled());
    });
}

// ---------------------------------------------------------------------------
// Units, preferences, other items

TEST_F(WindowTest, ClosingSavesTheChosenUnitsInThePreferences)
{
    // Choosing a unit takes effect in two stages: the record and the dimensions text change at
    // once, and the file is read after the window has closed, which is when the record is saved.
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        std::string before = window.text(kDimensionsItem);
        ASSERT_TRUE(window.choose(kDimensionUnitsPopUp, 4));
        EXPECT_EQ(G_USERPREFS.dimensionUnits, 4);
        EXPECT_NE(window.text(kDimensionsItem), before);
    });
    EXPECT_FALSE(G_ZORVANEDIALOGOPEN);
    // The preferences file holds the record; its dimension units at 2260.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(namedFilesFolder()))
        files.push_back(entry.path());
    // Exactly one file may exist, since the next line opens the first one found and a directory is
    // listed in no fixed order.
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is a plain image of the record, so its size must match exactly before the field can
    // be read at its offset. Copying the bytes out avoids reading an integer from an address that
    // may not be aligned for it.
    ASSERT_EQ(bytes.size(), sizeof(UserPrefs));
    SInt32 units = 0;
    std::memcpy(&units, bytes.data() + offsetof(UserPrefs, dimensionUnits), sizeof units);
    EXPECT_EQ(units, 4);
}

TEST_F(WindowTest, PopUpEventsOtherThanAValueChangeDoNothing)
{
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        // Selects the row through the host's own call, which sends the window no event. The pop-up
        // now stands at 5 while the record still holds 0, so a handler that reacted to the wrong
        // event would give itself away by copying the 5.
        ASSERT_EQ(XTListSetSelectedRow(kDimensionUnitsPopUp, 5), 0);
        std::string dimensions = window.text(kDimensionsItem);
        // Counted after the selection above, so that the test's own call is not taken for one made
        // by the window.
        size_t selections = loggedCalls("XTListSetSelectedRow");
        for (SInt32 popUp : {kPathPopUp, kOpenWithPopUp, kDimensionUnitsPopUp})
            for (SInt32 event : {kXDEventClick, kXDEventPressed})
                Send(kXDMsgItemEvent, popUp, event);
        EXPECT_EQ(G_USERPREFS.dimensionUnits, 0);
        EXPECT_EQ(window.text(kDimensionsItem), dimensions);
        EXPECT_EQ(loggedCalls("XTListSetSelectedRow"), selections);
        // The same item with the one event that counts: now the window picks up row 5, which has
        // been selected all along.
        Send(kXDMsgItemEvent, kDimensionUnitsPopUp, kXDEventValueChanged);
        EXPECT_EQ(G_USERPREFS.dimensionUnits, 5);
    });
    EXPECT_TRUE(beeps().empty());
}

TEST_F(WindowTest, EventsOfStaticItemsAndUnknownItemsDoNothing)
{
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession&) {
        // The total of all logged host calls is the measure here: an ignored event must not cause
        // even a harmless query. On a failure the last call's name is printed. The casts in the
        // list below give its elements one common type.
        size_t calls = host().log().total();
        for (SInt32 item : {SInt32(kPositionCounterItem), SInt32(kConflictMessageItem), 45, 1000,
                            -1, SInt32(kFileNameItem), SInt32(kFullResLabel), SInt32(kCloseButton)})
            Send(kXDMsgItemEvent, item, kXDEventClick);
        EXPECT_EQ(host().log().total(), calls) << host().log().calls().back().operation;
    });
    EXPECT_TRUE(beeps().empty());
}

// Steps to box 2 before clicking, so that the jump must go to the picture now shown and not to the
// one the window was opened on.
TEST_F(WindowTest, APreviewClickShowsTheBoxInTheLayout)
{
    start(Layout({PictureBox(1, kTIFF), PictureBox(2, kJPEG)}));
    openWindow(1, [&](xthost::DialogSession& window) {
        ASSERT_TRUE(window.click(kStepForwardButton));
        // Taken after the step and compared after the click, so the one extra jump is known to
        // come from the preview.
        size_t before = loggedCalls("XTGoToBox");
        ASSERT_TRUE(window.click(kPreviewItem));
        std::vector<std::string> goes = host().log().details("XTGoToBox");
        ASSERT_EQ(goes.size(), before + 1);
        EXPECT_EQ(goes.back(), "2 1") << "box 2, selected";
    });
}

TEST_F(WindowTest, OpenLaunchesThePictureInTheChosenApplication)
{
    // A small program stands in for a viewer. Its desktop entry claims image/tiff, with %f as the
    // place for one file path, and the user's settings make it the default for that type. All this
    // is in place before the window opens, so the Open button finds it as the chosen application.
    zptest::ArgvRecorder recorder = zptest::WriteArgvRecorder(desktop_.Sandbox(), "viewer");
    desktop_.Sandbox().WriteDesktopEntry(
        Scope::userData, "viewer.desktop",
        zptest::ApplicationEntry("Picture Viewer", recorder.program + " %f", "image/tiff;"));
    desktop_.Sandbox().WriteMimeApps(Scope::userConfig,
                                     "[Default Applications]\nimage/tiff=viewer.desktop\n");
    start(Layout({PictureBox(1, kTIFF)}));
    openWindow(1, [&](xthost::DialogSession& window) { ASSERT_TRUE(window.click(kOpenButton)); });
    ASSERT_EQ(desktop_.records().launches.size(), 1u);
    const auto& launch = desktop_.records().launches[0];
    // Only part of the path is compared, because the folder in front of it depends on the sandbox.
    EXPECT_NE(launch.entryPath.find("viewer.desktop"), std::string::npos);
    EXPECT_EQ(launch.document, kTIFF);
}

// ---------------------------------------------------------------------------
// The picture-usage button (item 13) and its deferred command

struct UsageCase {
    // Loaded and having a menu item are separate conditions. The third case, loaded without the
    // item, must fall back to the host's own usage command.
    const char* name;
    bool varnoscopeLoaded;
    bool varnoscopeItem;  // its item is in the Utilities menu
    const char* command;  // the host command that runs
    const char* title;    // of item 13
};
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class PictureUsageTest : public WindowTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(PictureUsageTest, RunsItsCommandAtTheNextCommandMomentOnly)
{
    const UsageCase& c = GetParam();
    start(Layout({PictureBox(1, kTIFF)}), [&](xthost::Host& host) {
        if (!c.varnoscopeLoaded)
            return;
        host.lifecycle().xtensions().set(kVarnoscopeXTCode, xthost::XTensionPresence::present);
        if (!c.varnoscopeItem)
            host.lifecycle().xtensions().find(kVarnoscopeXTCode)->menuItem.clear();
    });
    auto& performed = host().services().menus().performed();
    openWindow(1, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.text(kPictureUsageButton), c.title);
        // The click only asks for the command...
        Send(kXDMsgItemEvent, kPictureUsageButton, kXDEventClick);
        EXPECT_TRUE(G_ISPICTUREUSAGEBUTTONACTION);
        EXPECT_TRUE(performed.empty());
        // ...which runs at the next command moment, once.
        Send(kXDMsgCommandMoment);
        Send(kXDMsgCommandMoment);
        EXPECT_FALSE(G_ISPICTUREUSAGEBUTTONACTION);
        EXPECT_EQ(performed, std::vector<std::string>{c.command});
        // Through the runtime: a click is followed by the command moment.
        ASSERT_TRUE(window.click(kPictureUsageButton));
        EXPECT_EQ(performed.size(), 2u);
    });
}

// The same ellipsis is spelled in two ways: 0xC9 in the commands, which are compared as Mac Roman
// bytes, and U+2026 in the titles, which the driver returns as UTF-8.
INSTANTIATE_TEST_SUITE_P(Item13, PictureUsageTest,
                         ::testing::Values(UsageCase{"VarnoscopeAbsent", false, false, "Usage\xC9",
                                                     "Picture Usage\u2026"},
                                           UsageCase{"VarnoscopeRunning", true, true,
                                                     "Tolme Varnoscope\xC9", "Varnoscope\u2026"},
                                           UsageCase{"VarnoscopeItemNotFound", true, false,
                                                     "Usage\xC9", "Picture Usage\u2026"}),
                         CaseName());

}  // namespace
