// The dialog runtime through the host's function groups, as a plug-in uses
// it: small window procedures of the test are run by XTDoDialog and driven
// by the test's dialog drivers. What is checked: the order of the window's
// messages, the item events of each user action, nested windows, the effect
// of every item operation on what an item shows, misuse, and snapshots.
#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include <platform/PosixFiles.h>
#include <platform/ResourceFiles.h>
#include <platform/WindowPorts.h>

#include <Resources.h>

#include "XTGroups.h"
#include "host/PictureImport.h"
#include "host/ScriptDriver.h"
#include "host/WindowDescriptions.h"
#include "support/PluginHost.h"
#include "support/TempDir.h"

// The handles a plug-in binds at set-up; here bound to the host's tables so
// that the test's window procedures call the XT... layer as a plug-in does.
const xtxdcore_group* xtxdcore_funchndl = nullptr;
const xtxddev_group* xtxddev_funchndl = nullptr;
const xtxdctltxt_group* xtxdctltxt_funchndl = nullptr;
const xtxdctllst_group* xtxdctllst_funchndl = nullptr;
const xtxdctlbtn_group* xtxdctlbtn_funchndl = nullptr;
const xtxdctlssi_group* xtxdctlssi_funchndl = nullptr;
const xtxdctlpcb_group* xtxdctlpcb_funchndl = nullptr;
const xtxmetalist_group* xtxmetalist_funchndl = nullptr;
const xtscreen_group* xtscreen_funchndl = nullptr;
const qxaccessorstring_group* gQXAccessorStringFuncGrpH = nullptr;
const gxidraw_group* gXGXIDrawFuncGrpH = nullptr;
const gxiimagecontainer_group* gXGXIImageContainerFuncGrpH = nullptr;

namespace {

using xthost::ActionResult;
using xthost::DialogSession;
using Strings = std::vector<std::string>;

#define XT_GROUP_ID(name, id) [[maybe_unused]] constexpr XTFunctionGroupID k_##name##_id = id;
XT_FOR_EACH_LAYER_GROUP(XT_GROUP_ID)
#undef XT_GROUP_ID

// The test's windows: 500 the main one, 501 one it opens in front of it.
constexpr const char* kTestNib = R"(
window 500 20 20 300 200 "Test window" closebox
item 1 button 210 170 80 22 "Close"
item 2 text 10 10 200 16 "Label"
item 3 button 120 170 80 22 "Nested"
item 4 popup 10 36 150 20
row "Alpha"
separator
row "Beta"
item 5 check 10 66 150 18 "Check"
item 6 radio 10 90 60 18 "One"
item 7 radio 80 90 60 18 "Two"
item 8 image 220 10 64 64
item 9 picbutton 220 100 24 20 picture=10
item 10 text 10 120 200 16 hidden
end
window 501 60 60 200 100 "Nested window"
item 1 button 110 70 80 22 "OK"
end
menu 600 "Units"
row "A"
row "B"
end
picture 10 "p10.png"
picture 11 "p11.png"
)";

constexpr UInt32 kMainCode = 0x20001;
constexpr UInt32 kNestedCode = 0x20002;

// A window procedure of the test: names its window, answers as a plug-in's
// does, records the messages it receives, and runs the test's reactions.
struct TestWindow {
    SInt32 windowID = 0;
    bool describes = true;
    std::function<void()> onInit, onOpened, onAttributes, onDrawn, onCommand, onClosing;
    std::function<void(SInt32 item, SInt32 subCode)> onItem;
    Strings messages;
};

TestWindow* gWindows[2] = {nullptr, nullptr};
XTResSpecRef gResourceSet = 0;
Strings* gSequence = nullptr;

std::string MessageText(const xdwapparamrec& record)
{
    switch (record.message) {
    case kXDMsgDescribeWindow: return "describe";
    case kXDMsgInitItems: return "init";
    case kXDMsgOpened: return "opened";
    case kXDMsgWindowAttributes: return "attributes";
    case kXDMsgDrawn: return "drawn";
    case kXDMsgCommandMoment: return "command";
    case kXDMsgClosing: return "closing";
    case kXDMsgItemEvent:
        return "item " + std::to_string(record.itemID) + "/" + std::to_string(xdeventcode(&record));
    default: return std::to_string(record.message);
    }
}

XTResult Procedure(TestWindow* window, void* raw)
{
    auto* record = static_cast<xdwapparamrec*>(raw);
    std::string text = MessageText(*record);
    window->messages.push_back(text);
    if (gSequence != nullptr)
        gSequence->push_back(std::to_string(window->windowID) + " " + text);
    auto run = [](const std::function<void()>& reaction) {
        if (reaction)
            reaction();
    };
    switch (record->message) {
    case kXDMsgDescribeWindow:
        if (window->describes) {
            xdwindowrequestof(record)->windowID = window->windowID;
            xdwindowrequestof(record)->resSpec = gResourceSet;
            record->result = 1;
        }
        break;
    case kXDMsgInitItems:
        run(window->onInit);
        record->result = 1;
        break;
    case kXDMsgOpened:
        run(window->onOpened);
        record->result = 1;
        break;
    case kXDMsgWindowAttributes: run(window->onAttributes); break;
    case kXDMsgDrawn: run(window->onDrawn); break;
    case kXDMsgCommandMoment: run(window->onCommand); break;
    case kXDMsgClosing: run(window->onClosing); break;
    case kXDMsgItemEvent:
        if (window->onItem)
            window->onItem(record->itemID, xdeventcode(record));
        break;
    default: record->result = 0; break;
    }
    return 0;
}

XTResult MainProcedure(void* record) { return Procedure(gWindows[0], record); }
XTResult NestedProcedure(void* record) { return Procedure(gWindows[1], record); }

template <class Group>
void Bind(const Group*& handle, XTFunctionGroupID id)
{
    handle = static_cast<const Group*>(xthost::Host::current()->functionGroup(id));
    ASSERT_NE(handle, nullptr);
}

// Part of the plug-in's own helpers, as a plug-in would write them: a text
// into a static text's metalist, a picture into a picture button's.
void SetText(SInt32 item, const std::string& macRoman, SInt32 flags)
{
    Str255 text;
    text[0] = UInt8(macRoman.size());
    std::memcpy(text + 1, macRoman.data(), macRoman.size());
    XTMetalistRef metalist = nullptr;
    XTTextGetMetalist(item, &metalist);
    if (metalist != nullptr)
        XTMetalistClear(metalist);
    else
        XTMetalistNew(&metalist);
    QXStringRef string = nullptr;
    XTCreateStringFromStr255(text, 0, text[0], &string);
    XTMetalistAddText(metalist, kXTMetalistContentKey, kXTMetalistHostText, flags, 0, string);
    XTTextSetMetalist(item, metalist);
    XTDisposeString(string);
}

void SetPicture(SInt32 item, SInt16 picture)
{
    XTMetalistRef metalist = nullptr;
    XTPictureButtonGetMetalist(item, &metalist, 0);
    if (metalist != nullptr)
        XTMetalistClear(metalist);
    else
        XTMetalistNew(&metalist);
    XTMetalistAddPicture(metalist, kXTMetalistContentKey, 0, picture, 0);
    XTPictureButtonSetMetalist(item, metalist, 0);
}

// A host string for a list row or a button title; disposed by the caller.
QXStringRef HostString(const char* macRoman)
{
    Str255 text;
    text[0] = UInt8(std::strlen(macRoman));
    std::memcpy(text + 1, macRoman, text[0]);
    QXStringRef string = nullptr;
    XTCreateStringFromStr255(text, 0, text[0], &string);
    return string;
}

class DialogTest : public zptest::PluginHostTest {
protected:
    // The host generation the test's host runs as.
    virtual int generation() const { return 9; }

    void SetUp() override
    {
        xthost::HostOptions options;
        options.generation = generation();
        makeHost(zptest::WithCallRecord(options));
        std::filesystem::path resources = temp().path() / "Test.bundle" / "Resources";
        temp().write("Test.bundle/Resources/Test.nib", kTestNib);
        for (const char* name : {"p10.png", "p11.png"})
            std::filesystem::copy_file(
                std::filesystem::path(ZP_SOURCE_DIR) / "resources" /
                    (name == std::string("p10.png") ? "step-forward.png" : "step-backward.png"),
                resources / name);
        host().resources().addBundle("test.bundle", resources);
        ASSERT_EQ(host().resources().newSet("test.bundle", &gResourceSet), 0);
        ASSERT_EQ(host().resources().addFile(gResourceSet, "Test.nib"), 0)
            << host().resources().lastError();
        Bind(xtxdcore_funchndl, k_xtxdcore_id);
        Bind(xtxddev_funchndl, k_xtxddev_id);
        Bind(xtxdctltxt_funchndl, k_xtxdctltxt_id);
        Bind(xtxdctllst_funchndl, k_xtxdctllst_id);
        Bind(xtxdctlbtn_funchndl, k_xtxdctlbtn_id);
        Bind(xtxdctlssi_funchndl, k_xtxdctlssi_id);
        Bind(xtxdctlpcb_funchndl, k_xtxdctlpcb_id);
        Bind(xtxmetalist_funchndl, k_xtxmetalist_id);
        Bind(xtscreen_funchndl, k_xtscreen_id);
        Bind(gQXAccessorStringFuncGrpH, 0x51534201);
        // The graphics groups are revision 1 before generation 9.
        UInt32 revision = generation() >= 9 ? 0x02 : 0x01;
        Bind(gXGXIDrawFuncGrpH, (XT_GXI_ID('A') & ~0xFFu) | revision);
        Bind(gXGXIImageContainerFuncGrpH, (XT_GXI_ID('C') & ~0xFFu) | revision);
        main_.windowID = 500;
        nested_.windowID = 501;
        gWindows[0] = &main_;
        gWindows[1] = &nested_;
        gSequence = &sequence_;
        host().addRegistration({kMainCode, MainProcedure, 7, 200});
        host().addRegistration({kNestedCode, NestedProcedure, 7, 200});
        host().dialogs().setDriver(&driver_);
    }

    void TearDown() override
    {
        if (hasHost()) {
            EXPECT_TRUE(host().dialogs().windows().empty());
        }
        EXPECT_EQ(macsys::LiveWindowCount(), 0u);
        PluginHostTest::TearDown();
        gWindows[0] = gWindows[1] = nullptr;
        gSequence = nullptr;
    }

    XTError Run() { return XTDoDialog(kMainCode, 0, 0); }
    // The first misuse, then forgotten so that teardown does not report it.
    std::string TakeMisuse()
    {
        std::string misuse = host().log().firstMisuse().value_or("");
        host().log().clear();
        return misuse;
    }
    // The messages after the window was first drawn.
    Strings AfterDrawn(const TestWindow& window) const
    {
        Strings out = window.messages;
        auto drawn = std::find(out.begin(), out.end(), "drawn");
        return drawn == out.end() ? out : Strings(drawn + 1, out.end());
    }

    TestWindow main_, nested_;
    Strings sequence_;
    xthost::FunctionDriver driver_;
};

// ---------------------------------------------------------------------------
// Messages

TEST_F(DialogTest, MessagesArriveInTheOrderTheWindowsCodeReliesOn)
{
    bool visibleAtOpened = true, visibleAtAttributes = false;
    WindowRef atInit = nullptr;
    const xtmodaldialogstate* state = nullptr;
    SInt32 dialogID = 0;
    main_.onInit = [&] {
        XTGetDialogWindow(&atInit);
        XTButtonSetOptions(1, 0, kXDButtonCloses);
    };
    main_.onOpened = [&] { visibleAtOpened = IsWindowVisible(atInit); };
    main_.onAttributes = [&] { visibleAtAttributes = IsWindowVisible(atInit); };
    main_.onItem = [&](SInt32, SInt32) {
        XTGetModalDialogState(&state);
        EXPECT_EQ(state->openCount, 1);
        XTGetDialogID(&dialogID);
        EXPECT_EQ(state->frontDialogID, dialogID);
    };
    driver_.on(500, [](DialogSession& window) {
        EXPECT_TRUE(window.click(5));
        EXPECT_TRUE(window.click(1));
        EXPECT_FALSE(window.isOpen());
    });

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(main_.messages, (Strings{"describe", "init", "opened", "attributes", "drawn",
                                       "item 5/1", "command", "item 1/1", "command", "closing"}));
    EXPECT_NE(atInit, nullptr);
    EXPECT_FALSE(visibleAtOpened);
    EXPECT_TRUE(visibleAtAttributes);
    XTGetModalDialogState(&state);
    EXPECT_EQ(state->openCount, 0);
    EXPECT_EQ(state->frontDialogID, 0);
}

TEST_F(DialogTest, MenuCommandsCanRunOnlyAtTheCommandMoment)
{
    Strings seen;
    auto note = [&](const char* when) {
        seen.push_back(std::string(when) + (host().dialogs().canRunMenuCommand() ? " yes" : " no"));
    };
    main_.onItem = [&](SInt32 item, SInt32) {
        note("event");
        if (item == 3)
            XTDoDialog(kNestedCode, 0, 0);
    };
    main_.onCommand = [&] { note("command"); };
    nested_.onOpened = [&] { note("nested opened"); };
    nested_.onCommand = [&] { note("nested command"); };
    driver_.on(500, [](DialogSession& window) {
        window.click(5);
        window.click(3);
    });
    driver_.on(501, [](DialogSession& window) { window.click(1); });
    EXPECT_TRUE(host().dialogs().canRunMenuCommand());
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(seen, (Strings{"event no", "command yes", "event no", "nested opened no",
                             "nested command yes", "command yes"}));
}

TEST_F(DialogTest, WithoutADriverTheWindowClosesAsSoonAsItIsShown)
{
    host().dialogs().setDriver(nullptr);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(AfterDrawn(main_), Strings{"closing"});
    Strings closes = host().log().details("XTDoDialog");
    EXPECT_EQ(closes.back(), "window 500 closed by no driver");
}

TEST_F(DialogTest, AWindowLeftOpenByItsDriverIsClosedByTheHost)
{
    driver_.on(500, [](DialogSession& window) { EXPECT_TRUE(window.click(3)); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(AfterDrawn(main_), (Strings{"item 3/1", "command", "closing"}));
    EXPECT_EQ(host().log().details("XTDoDialog").back(), "window 500 closed by the driver's end");
    ASSERT_EQ(host().dialogs().closedSnapshots().size(), 1u);
    EXPECT_EQ(host().dialogs().closedSnapshots()[0].rfind("window 500 \"Test window\"", 0), 0u);
}

TEST_F(DialogTest, AttributesMessageCanGiveTheWindowItsCloseBox)
{
    main_.windowID = 501;  // no close box in its description
    main_.onAttributes = [] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        ChangeWindowAttributes(window, kWindowCloseBoxAttribute, 0);
    };
    driver_.on(501, [](DialogSession& window) { EXPECT_TRUE(window.close()); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(AfterDrawn(main_), Strings{"closing"});
}

// ---------------------------------------------------------------------------
// Item events of user actions

struct EventCase {
    const char* name;
    std::function<void()> setUp;  // at initialisation
    std::function<ActionResult(DialogSession&)> act;
    Strings events;  // after the first drawing, before closing
};

const EventCase kEventCases[] = {
    {"PushButton", {}, [](DialogSession& w) { return w.click(3); }, {"item 3/1", "command"}},
    {"CheckBox", {}, [](DialogSession& w) { return w.click(5); }, {"item 5/1", "command"}},
    {"RadioButton", {}, [](DialogSession& w) { return w.click(7); }, {"item 7/1", "command"}},
    {"StaticText", {}, [](DialogSession& w) { return w.click(2); }, {"item 2/1", "command"}},
    {"PopUpRowChanges",
     {},
     [](DialogSession& w) { return w.choose(4, 2); },
     {"item 4/21", "command"}},
    {"PopUpRowByText",
     {},
     [](DialogSession& w) { return w.choose(4, "Beta"); },
     {"item 4/21", "command"}},
    // The row already chosen, chosen again: a pop-up menu reports it too.
    {"PopUpSameRowAgain",
     [] { XTListSetSelectedRow(4, 2); },
     [](DialogSession& w) { return w.choose(4, 2); },
     {"item 4/21", "command"}},
    {"PictureButtonReportsPressAndRelease",
     [] { XTPictureButtonSetOptions(9, 0, 0x80082, 0); },
     [](DialogSession& w) {
         ActionResult pressed = w.press(9);
         return pressed ? w.release(9) : pressed;
     },
     {"item 9/3", "command", "item 9/1", "command"}},
    {"PictureButtonReleasedOutside",
     [] { XTPictureButtonSetOptions(9, 0, 0x80082, 0); },
     [](DialogSession& w) {
         ActionResult pressed = w.press(9);
         return pressed ? w.release(9, false) : pressed;
     },
     {"item 9/3", "command", "item 9/2", "command"}},
    {"PictureButtonClickOnly",
     [] { XTPictureButtonSetOptions(9, 0, 10, 0); },
     [](DialogSession& w) { return w.click(9); },
     {"item 9/1", "command"}},
    {"ClickableImageItem",
     [] { XTImageItemSetOptions(8, 324, 0, 0); },
     [](DialogSession& w) { return w.click(8); },
     {"item 8/1", "command"}},
};

class EventTest : public DialogTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventTest, ActionSendsItsItemEvents)
{
    main_.onInit = GetParam().setUp;
    driver_.on(500, [](DialogSession& window) {
        ActionResult result = GetParam().act(window);
        EXPECT_TRUE(result) << result.error;
        EXPECT_TRUE(window.close());
    });
    EXPECT_EQ(Run(), 0);
    Strings expected = GetParam().events;
    expected.push_back("closing");
    EXPECT_EQ(AfterDrawn(main_), expected);
}

INSTANTIATE_TEST_SUITE_P(Actions, EventTest, ::testing::ValuesIn(kEventCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct RefusalCase {
    const char* name;
    std::function<void()> setUp;
    std::function<ActionResult(DialogSession&)> act;
    const char* error;
};

const RefusalCase kRefusalCases[] = {
    {"DisabledItem", [] { XTSetItemState(3, kXDItemDisabled); },
     [](DialogSession& w) { return w.click(3); }, "item 3 is disabled"},
    {"HiddenItem", {}, [](DialogSession& w) { return w.click(10); }, "item 10 is hidden"},
    {"NoSuchItem", {}, [](DialogSession& w) { return w.click(99); }, "window 500 has no item 99"},
    {"ClickOnPopUp",
     {},
     [](DialogSession& w) { return w.click(4); },
     "item 4 is a pop-up: choose one of its rows"},
    {"SeparatorRow",
     {},
     [](DialogSession& w) { return w.choose(4, 1); },
     "row 1 of pop-up 4 is a separator"},
    {"DisabledRow", [] { XTListSetRowEnabled(4, 2, false); },
     [](DialogSession& w) { return w.choose(4, 2); }, "row 2 of pop-up 4 is disabled"},
    {"RowOutOfRange",
     {},
     [](DialogSession& w) { return w.choose(4, 3); },
     "pop-up 4 has no row 3 (it has 3)"},
    {"UnknownRowText",
     {},
     [](DialogSession& w) { return w.choose(4, "Gamma"); },
     "pop-up 4 has no enabled row \"Gamma\" (its enabled rows: \"Alpha\", \"Beta\")"},
    {"ImageItemNotClickable",
     {},
     [](DialogSession& w) { return w.click(8); },
     "image item 8 does not take clicks"},
    {"PressOnPushButton",
     {},
     [](DialogSession& w) { return w.press(3); },
     "item 3 is a push button, not a picture button"},
    {"ReleaseWithoutPress",
     {},
     [](DialogSession& w) { return w.release(9); },
     "item 9 is not a pressed picture button"},
};

class RefusalTest : public DialogTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ActionIsRefusedAndSendsNothing)
{
    main_.onInit = GetParam().setUp;
    driver_.on(500, [](DialogSession& window) {
        EXPECT_EQ(GetParam().act(window).error, GetParam().error);
        EXPECT_TRUE(window.close());
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(AfterDrawn(main_), Strings{"closing"});
}

INSTANTIATE_TEST_SUITE_P(Actions, RefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DialogTest, UserActionsChangeTheItemsTheyTouch)
{
    main_.onInit = [] { XTButtonGroupRadios(6, 7, 1); };
    driver_.on(500, [](DialogSession& window) {
        window.click(6);
        window.click(7);
        window.click(5);
        window.choose(4, 2);
        EXPECT_EQ(window.item(6)->value, 0);
        EXPECT_EQ(window.item(7)->value, 1);
        EXPECT_EQ(window.item(5)->value, 1);
        EXPECT_EQ(window.text(4), "Beta");
        window.click(5);
        EXPECT_EQ(window.item(5)->value, 0);
        ASSERT_FALSE(window.item(6)->history.empty());
        EXPECT_EQ(window.item(6)->history.back().detail, "turned off by item 7");
        window.close();
    });
    EXPECT_EQ(Run(), 0);
}

// ---------------------------------------------------------------------------
// Nested windows

TEST_F(DialogTest, NestedWindowRunsInFrontAndItsParentIsDrawnAgain)
{
    SInt32 mainID = 0, nestedID = 0, afterNested = 0;
    main_.onOpened = [&] { XTGetDialogID(&mainID); };
    main_.onItem = [&](SInt32 item, SInt32) {
        if (item != 3)
            return;
        EXPECT_EQ(XTDoDialog(kNestedCode, 0, 0), 0);
        XTGetDialogID(&afterNested);
    };
    nested_.onInit = [] { XTButtonSetOptions(1, 0, kXDButtonCloses); };
    nested_.onItem = [&](SInt32, SInt32) {
        const xtmodaldialogstate* state = nullptr;
        XTGetModalDialogState(&state);
        EXPECT_EQ(state->openCount, 2);
        XTGetDialogID(&nestedID);
        EXPECT_EQ(state->frontDialogID, nestedID);
        // The parent's items stay reachable by naming its dialog.
        Rect bounds = {};
        EXPECT_EQ(XTBeginDialogAccess(mainID), 0);
        EXPECT_EQ(XTGetItemBounds(5, &bounds), 0);
        EXPECT_EQ(XTEndDialogAccess(), 0);
        EXPECT_EQ(bounds.top, 66);
    };
    DialogSession* outer = nullptr;
    driver_.on(500, [&](DialogSession& window) {
        outer = &window;
        EXPECT_TRUE(window.click(3));
        EXPECT_TRUE(window.close());
    });
    driver_.on(501, [&](DialogSession& window) {
        EXPECT_EQ(outer->click(5).error, "window 500 is not the front window");
        EXPECT_EQ(window.close().error, "window 501 has no close box");
        EXPECT_TRUE(window.click(1));
    });

    EXPECT_EQ(Run(), 0);
    EXPECT_NE(mainID, nestedID);
    EXPECT_EQ(afterNested, mainID);
    EXPECT_EQ(sequence_,
              (Strings{"500 describe", "500 init", "500 opened", "500 attributes", "500 drawn",
                       "500 item 3/1", "501 describe", "501 init", "501 opened", "501 attributes",
                       "501 drawn", "501 item 1/1", "501 command", "501 closing", "500 drawn",
                       "500 command", "500 closing"}));
    EXPECT_EQ(driver_.shown(501), 1);
}

// The messages of one user action resolve each path once; the next action,
// and a window opened by one, resolve it again, so a link changed between
// the user's steps is followed.
TEST_F(DialogTest, APathIsResolvedOnceAUserAction)
{
    namespace fs = std::filesystem;
    const fs::path first = fs::canonical(temp().write("first.txt", "1"));
    const fs::path second = fs::canonical(temp().write("second.txt", "2"));
    const fs::path link = temp().path() / "link";
    fs::create_symlink(first, link);
    auto retarget = [&](const fs::path& to) {
        fs::remove(link);
        fs::create_symlink(to, link);
    };
    // What the link leads to, and the File Manager calls that took.
    auto resolve = [&](long* calls) {
        long before = macsys::FileSystemCallCount();
        FSRef ref;
        EXPECT_EQ(macsys::FSRefFromPosixPath(link, &ref), noErr);
        *calls = macsys::FileSystemCallCount() - before;
        return fs::path(macsys::PosixPathFromFSRef(ref).value_or(""));
    };
    Strings seen;
    long firstCalls = 0, repeatCalls = 0, atCommand = 0;
    main_.onItem = [&](SInt32 item, SInt32) {
        seen.push_back(resolve(&firstCalls).filename().string());
        resolve(&repeatCalls);
        if (item == 3)
            XTDoDialog(kNestedCode, 0, 0);
    };
    main_.onCommand = [&] { resolve(&atCommand); };
    nested_.onItem = [&](SInt32, SInt32) {
        long calls = 0;
        seen.push_back("nested " + resolve(&calls).filename().string());
    };
    driver_.on(500, [&](DialogSession& window) {
        EXPECT_TRUE(window.click(5));
        EXPECT_EQ(firstCalls - repeatCalls, 2) << "one realpath and one status fewer";
        EXPECT_EQ(atCommand, repeatCalls) << "the command moment belongs to the click";
        retarget(second);
        EXPECT_TRUE(window.click(5));
        EXPECT_TRUE(window.click(3));
    });
    driver_.on(501, [&](DialogSession& window) {
        retarget(first);
        EXPECT_TRUE(window.click(1));
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(seen, (Strings{"first.txt", "second.txt", "second.txt", "nested first.txt"}));
}

// ---------------------------------------------------------------------------
// Item operations: what each one makes the item show, and its history

struct OperationCase {
    const char* name;
    std::function<void()> operations;  // at initialisation
    SInt32 item;
    const char* line;  // the item's line of the text snapshot
    Strings history;   // "operation: detail", in order
};

const RGBColor kYellow = {0xFFFF, 0xFFFF, 0};

const OperationCase kOperationCases[] = {
    {"Hidden",
     [] { XTSetItemState(2, kXDItemHidden); },
     2,
     "    2 static text     \"Label\"  hidden",
     {"XTSetItemState: hidden"}},
    {"DisabledThenEnabled",
     [] {
         XTSetItemState(5, kXDItemDisabled);
         XTSetItemState(5, kXDItemEnabled);
     },
     5,
     "    5 check box       \"Check\"  enabled, [ ]",
     {"XTSetItemState: disabled", "XTSetItemState: enabled"}},
    {"StyleAndBackColour",
     [] {
         XTTextSetStyle(2, 264);
         XTTextSetBackColor(2, &kYellow);
     },
     2,
     "    2 static text     \"Label\"  enabled, style 264, on FFFF FFFF 0000",
     {"XTTextSetStyle: style 264", "XTTextSetBackColor: back colour FFFF FFFF 0000"}},
    {"MetalistTextTwiceShowsTheSecond",
     [] {
         SetText(2, "First", 128);
         XTMetalistRef first = nullptr;
         XTTextGetMetalist(2, &first);
         SetText(2, "Caf\x8E", 1);
         XTMetalistRef second = nullptr;
         XTTextGetMetalist(2, &second);
         EXPECT_EQ(first, second);  // the item's metalist is reused
     },
     2,
     "    2 static text     \"Café\"  enabled, label \"Label\", flags 1",
     {"XTTextSetMetalist: text \"First\" flags 128", "XTTextSetMetalist: text \"Café\" flags 1"}},
    {"EmptyText",
     [] { SetText(2, "", 0); },
     2,
     "    2 static text     \"\"  enabled, label \"Label\"",
     {"XTTextSetMetalist: text \"\""}},
    {"PictureButtonPicture",
     [] { SetPicture(9, 11); },
     9,
     "    9 picture button  \"\"  enabled, picture 11",
     {"XTPictureButtonSetMetalist: picture 11"}},
    {"PictureButtonOptions",
     [] { XTPictureButtonSetOptions(9, 0, 0x80082, 0); },
     9,
     "    9 picture button  \"\"  enabled, picture 10",
     {"XTPictureButtonSetOptions: options 0x80082"}},
    {"MenuRowsSeparatorAndChosenRow",
     [] {
         XTListSetMenu(4, 0, 600);
         XTListInsertSeparator(4, 1, 0);
         XTListSetSelectedRow(4, 2);
     },
     4,
     "    4 pop-up          \"B\"  enabled, rows: \"A\" | - | *\"B\"",
     {"XTListSetMenu: rows of menu 600 (2)", "XTListInsertSeparator: separator at row 1",
      "XTListSetSelectedRow: chosen row 2"}},
    {"AppendAndInsertAtTop",
     [] {
         SInt32 row = -7;
         XTListInsertRow(4, kXDListAppend, &row);
         EXPECT_EQ(row, 3);
         QXStringRef gamma = HostString("Gamma");
         XTListSetRowText(4, row, gamma);
         XTDisposeString(gamma);
         XTListInsertRow(4, kXDListAtTop, nullptr);
         QXStringRef zero = HostString("Zero");
         XTListSetRowText(4, 0, zero);
         XTDisposeString(zero);
     },
     4,
     "    4 pop-up          \"\"  enabled, rows: \"Zero\" | \"Alpha\" | - | \"Beta\" | "
     "\"Gamma\"",
     {"XTListInsertRow: row inserted at 3", "XTListSetRowText: row 3 text \"Gamma\"",
      "XTListInsertRow: row inserted at 0", "XTListSetRowText: row 0 text \"Zero\""}},
    {"InsertingKeepsTheChosenRow",
     [] {
         XTListSetSelectedRow(4, 2);
         XTListInsertRow(4, 0, nullptr);
     },
     4,
     "    4 pop-up          \"Beta\"  enabled, rows: \"\" | \"Alpha\" | - | *\"Beta\"",
     {"XTListSetSelectedRow: chosen row 2", "XTListInsertRow: row inserted at 0"}},
    {"DeletingTheChosenRowChoosesNone",
     [] {
         XTListSetSelectedRow(4, 2);
         XTListDeleteRow(4, 2);
     },
     4,
     "    4 pop-up          \"\"  enabled, rows: \"Alpha\" | -",
     {"XTListSetSelectedRow: chosen row 2", "XTListDeleteRow: row 2 deleted"}},
    {"RowDisabledAndRedraw",
     [] {
         XTListSetRedraw(4, false);
         XTListSetRowEnabled(4, 0, false);
         XTListSetRedraw(4, true);
     },
     4,
     "    4 pop-up          \"\"  enabled, rows: \"Alpha\" (disabled) | - | \"Beta\"",
     {"XTListSetRedraw: drawing suspended", "XTListSetRowEnabled: row 0 disabled",
      "XTListSetRedraw: drawing resumed"}},
    {"ListOptions",
     [] { XTListSetOptions(4, -1, kXDListPopUpMenu, 0); },
     4,
     "    4 pop-up          \"\"  enabled, rows: \"Alpha\" | - | \"Beta\"",
     {"XTListSetOptions: menu width -1 options 0x80000000"}},
    {"ButtonOptionsAndTitle",
     [] {
         XTButtonSetOptions(3, kXDButtonBevel, kXDButtonDefault);
         QXStringRef title = HostString("Varnoscope\xC9");
         XTButtonSetTitle(3, title);
         XTDisposeString(title);
     },
     3,
     "    3 push button     \"Varnoscope…\"  enabled, label \"Nested\", default",
     {"XTButtonSetOptions: look 2 kind 1", "XTButtonSetTitle: title \"Varnoscope…\""}},
    // Generation 7's setters take length-prefixed Mac Roman texts.
    {"LengthPrefixedTextInPlaceOfTheMetalistText",
     [] {
         SetText(2, "First", 128);
         XTTextSetText(2, reinterpret_cast<const unsigned char*>("\x04"
                                                                 "Caf\x8E"));
     },
     2,
     "    2 static text     \"Caf\u00E9\"  enabled, label \"Label\"",
     {"XTTextSetMetalist: text \"First\" flags 128", "XTTextSetText: text \"Caf\u00E9\""}},
    {"LengthPrefixedRowText",
     [] {
         XTListSetRowText(4, 2,
                          reinterpret_cast<const unsigned char*>("\x05"
                                                                 "Gamma"));
     },
     4,
     "    4 pop-up          \"\"  enabled, rows: \"Alpha\" | - | \"Gamma\"",
     {"XTListSetRowText: row 2 text \"Gamma\""}},
    {"LengthPrefixedTitle",
     [] {
         XTButtonSetTitle(3, reinterpret_cast<const unsigned char*>("\x04"
                                                                    "\x86"
                                                                    "ber"));
     },
     3,
     "    3 push button     \"\u00DCber\"  enabled, label \"Nested\"",
     {"XTButtonSetTitle: title \"\u00DCber\""}},
    {"RadioGroupSelection",
     [] {
         XTButtonGroupRadios(6, 7, 1);
         XTButtonSelectRadio(6);
         XTButtonSelectRadio(7);
     },
     6,
     "    6 radio button    \"One\"  enabled, ( )",
     {"XTButtonGroupRadios: group 1", "XTButtonSelectRadio: on",
      "XTButtonSelectRadio: off (item 7 on)"}},
    {"CheckBoxValueAndOptions",
     [] {
         XTButtonSetCheckBoxOptions(5, 2);
         XTButtonSetValue(5, 1);
     },
     5,
     "    5 check box       \"Check\"  enabled, [x]",
     {"XTButtonSetCheckBoxOptions: options 2", "XTButtonSetValue: value 1"}},
    {"ImageItemOptions",
     [] { XTImageItemSetOptions(8, 324, 0, 0); },
     8,
     "    8 image item      \"\"  enabled, clickable",
     {"XTImageItemSetOptions: options 324"}},
    {"ItemOption",
     [] { XTSetItemOption(2, 0, 0); },
     2,
     "    2 static text     \"Label\"  enabled",
     {"XTSetItemOption: option 0 = 0"}},
};

class OperationTest : public DialogTest, public ::testing::WithParamInterface<OperationCase> {};

// The line of the text snapshot that shows `item`.
std::string ItemLine(const std::string& snapshot, SInt32 item)
{
    char head[8];
    std::snprintf(head, sizeof head, "%5d ", int(item));
    std::istringstream lines(snapshot);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(head, 0) == 0)
            return line;
    return {};
}

TEST_P(OperationTest, ItemShowsWhatTheCallsSet)
{
    main_.onInit = GetParam().operations;
    std::string line;
    Strings history;
    driver_.on(500, [&](DialogSession& window) {
        line = ItemLine(window.snapshotText(), GetParam().item);
        for (const auto& change : window.item(GetParam().item)->history)
            history.push_back(std::string(change.operation) + ": " + change.detail);
        window.close();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(line, GetParam().line);
    EXPECT_EQ(history, GetParam().history);
}

INSTANTIATE_TEST_SUITE_P(Operations, OperationTest, ::testing::ValuesIn(kOperationCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A window kept open over many changes keeps only an item's last changes.
TEST_F(DialogTest, AnItemKeepsItsLastChanges)
{
    constexpr int kChanges = 10'000;
    main_.onInit = [] {
        for (int option = 1; option <= kChanges; ++option)
            XTSetItemOption(2, option, 0);
    };
    std::vector<xthost::ItemChange> history;
    driver_.on(500, [&](DialogSession& window) {
        history = window.item(2)->history;
        window.close();
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_GE(history.size(), xthost::DialogItem::kHistory);
    EXPECT_LE(history.size(), 2 * xthost::DialogItem::kHistory);
    EXPECT_EQ(history.back().detail, "option " + std::to_string(kChanges) + " = 0");
    EXPECT_EQ(history.front().detail,
              "option " + std::to_string(kChanges - int(history.size()) + 1) + " = 0")
        << "the last changes, in order";
}

TEST_F(DialogTest, GettersReadWhatTheItemsHold)
{
    main_.onInit = [] {
        XTButtonSetValue(5, 1);
        XTListSetSelectedRow(4, 2);
    };
    main_.onOpened = [] {
        SInt32 value = -5, count = -5, row = -5;
        EXPECT_EQ(XTButtonGetValue(5, &value), 0);
        EXPECT_EQ(value, 1);
        EXPECT_EQ(XTButtonGetValue(6, &value), 0);
        EXPECT_EQ(value, 0);
        EXPECT_EQ(XTListGetRowCount(4, &count), 0);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(XTListGetSelectedRow(4, &row), 0);
        EXPECT_EQ(row, 2);
        XTListSetSelectedRow(4, -1);
        XTListGetSelectedRow(4, &row);
        EXPECT_EQ(row, -1);
        Rect bounds = {}, portRect = {};
        EXPECT_EQ(XTGetItemBounds(8, &bounds), 0);
        EXPECT_EQ(XTGetItemPortRect(8, &portRect), 0);
        EXPECT_EQ(bounds.left, 220);
        EXPECT_EQ(bounds.bottom, 74);
        EXPECT_EQ(portRect.right, 284);
        XTMetalistRef none = reinterpret_cast<XTMetalistRef>(1);
        EXPECT_EQ(XTTextGetMetalist(2, &none), 0);
        EXPECT_EQ(none, nullptr);  // no metalist until one is given
    };
    EXPECT_EQ(Run(), 0);
}

// ---------------------------------------------------------------------------
// Misuse: refused, recorded, nothing changed

struct MisuseCase {
    const char* name;
    std::function<XTError()> call;  // at initialisation
    XTError result;
    const char* misuse;  // empty: the call is refused without misuse
};

const MisuseCase kMisuseCases[] = {
    {"WrongKind", [] { return XTTextSetStyle(3, 264); }, paramErr,
     "XTTextSetStyle: item 3 is a push button, not a static text"},
    {"NoSuchItem", [] { return XTSetItemState(99, 4); }, paramErr,
     "XTSetItemState: window 500 has no item 99"},
    {"BadState", [] { return XTSetItemState(2, 3); }, paramErr,
     "XTSetItemState: state 3 (1 hidden, 2 disabled, 4 enabled)"},
    {"UnknownStyle", [] { return XTTextSetStyle(2, 7); }, paramErr,
     "XTTextSetStyle: unknown text style 7"},
    {"ChooseSeparator", [] { return XTListSetSelectedRow(4, 1); }, paramErr,
     "XTListSetSelectedRow: row 1 is a separator"},
    {"DeleteMissingRow", [] { return XTListDeleteRow(4, 3); }, paramErr,
     "XTListDeleteRow: pop-up 4 has no row 3 (it has 3)"},
    {"InsertPastTheEnd", [] { return XTListInsertRow(4, 4, nullptr); }, paramErr,
     "XTListInsertRow: position 4 (a row from 0 to 3, -2 top, -3 append)"},
    {"TextOfSeparator",
     [] {
         QXStringRef text = HostString("x");
         XTError err = XTListSetRowText(4, 1, text);
         XTDisposeString(text);
         return err;
     },
     paramErr, "XTListSetRowText: row 1 is a separator"},
    {"DisposedString",
     [] {
         QXStringRef text = HostString("x");
         XTDisposeString(text);
         return XTButtonSetTitle(3, text);
     },
     paramErr, "XTButtonSetTitle: unknown or disposed host string"},
    {"RadioGroupOverACheckBox", [] { return XTButtonGroupRadios(5, 7, 1); }, paramErr,
     "XTButtonGroupRadios: item 5 is a check box, not a radio button"},
    {"CheckBoxValueTwo", [] { return XTButtonSetValue(5, 2); }, paramErr,
     "XTButtonSetValue: value 2 (0 off, 1 on)"},
    {"ButtonKindThree", [] { return XTButtonSetOptions(1, 0, 3); }, paramErr,
     "XTButtonSetOptions: kind 3 (0 plain, 1 default, 2 closes)"},
    {"NotAMetalist", [] { return XTTextSetMetalist(2, reinterpret_cast<XTMetalistRef>(8)); },
     paramErr, "XTTextSetMetalist: not a live metalist of this window"},
    {"EndWithoutBegin", [] { return XTEndDialogAccess(); }, paramErr,
     "XTEndDialogAccess: no XTBeginDialogAccess to end"},
    {"BeginOnAWindowThatIsNotUp", [] { return XTBeginDialogAccess(999); }, paramErr,
     "XTBeginDialogAccess: dialog 999 is not up"},
    {"UnknownMenu", [] { return XTListSetMenu(4, 0, 601); }, resNotFound, ""},
    {"UnknownPicture",
     [] {
         XTMetalistRef metalist = nullptr;
         XTMetalistNew(&metalist);
         return XTMetalistAddPicture(metalist, kXTMetalistContentKey, 0, 12, 0);
     },
     resNotFound, ""},
};

class MisuseTest : public DialogTest, public ::testing::WithParamInterface<MisuseCase> {};

TEST_P(MisuseTest, IsRefusedAndRecorded)
{
    XTError result = 0;
    std::string after;
    main_.onInit = [&] { result = GetParam().call(); };
    driver_.on(500, [&](DialogSession& window) {
        after = window.snapshotText();
        window.close();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(TakeMisuse(), GetParam().misuse);
    // Nothing the window shows was changed by the refused call.
    host().dialogs().setDriver(nullptr);
    main_.onInit = {};
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host().dialogs().closedSnapshots().back(), after);
}

INSTANTIATE_TEST_SUITE_P(Calls, MisuseTest, ::testing::ValuesIn(kMisuseCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DialogTest, ItemOperationWithoutAWindowIsMisuse)
{
    EXPECT_EQ(XTSetItemState(2, 4), paramErr);
    EXPECT_EQ(TakeMisuse(), "XTSetItemState: no dialog is up");
    SInt32 id = -1;
    EXPECT_EQ(XTGetDialogID(&id), paramErr);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(TakeMisuse(), "XTGetDialogID: no dialog is up");
}

TEST_F(DialogTest, MetalistsGoWithTheirWindow)
{
    XTMetalistRef kept = nullptr;
    main_.onInit = [&] { XTMetalistNew(&kept); };
    EXPECT_EQ(Run(), 0);
    main_.onInit = [&] { EXPECT_EQ(XTMetalistClear(kept), paramErr); };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(TakeMisuse(), "XTMetalistClear: not a live metalist of a window that is up");
}

TEST_F(DialogTest, AccessLeftOpenWhenTheWindowClosesIsMisuse)
{
    main_.onOpened = [] {
        SInt32 id = 0;
        XTGetDialogID(&id);
        XTBeginDialogAccess(id);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(TakeMisuse(),
              "XTEndDialogAccess: window 500 closed with its dialog access still open");
}

struct RunFaultCase {
    const char* name;
    UInt32 code;
    bool describes;
    SInt32 windowID;
    XTError result;
    const char* misuse;
};

const RunFaultCase kRunFaults[] = {
    {"UnknownCode", 0x7777, true, 500, paramErr,
     "XTDoDialog: no window action procedure is registered under code 30583"},
    {"NotDescribed", kMainCode, false, 500, resNotFound,
     "XTDoDialog: the window procedure did not describe its window"},
    {"NoSuchWindow", kMainCode, true, 999, resNotFound,
     "XTDoDialog: window 999 is not described in resource set 1"},
};

class RunFaultTest : public DialogTest, public ::testing::WithParamInterface<RunFaultCase> {};

TEST_P(RunFaultTest, NoWindowIsMade)
{
    main_.describes = GetParam().describes;
    main_.windowID = GetParam().windowID;
    EXPECT_EQ(XTDoDialog(GetParam().code, 0, 0), GetParam().result);
    EXPECT_EQ(TakeMisuse(), GetParam().misuse);
    EXPECT_EQ(main_.messages.size(), GetParam().code == kMainCode ? 1u : 0u);
    EXPECT_EQ(driver_.shown(500), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, RunFaultTest, ::testing::ValuesIn(kRunFaults),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Classic windows of generation 7

// A generation-7 host with the plug-in's classic resources (those of the
// generation-7 build's bundle) as the current resource file.
class ClassicWindowTest : public DialogTest {
protected:
    int generation() const override { return 7; }
    void SetUp() override
    {
        DialogTest::SetUp();
        previous_ = CurResFile();
        classic_ =
            macsys::OpenResourceFolder(std::filesystem::path(ZP_SOURCE_DIR) / "resources" /
                                       zptest::BuildsFor([](int g) { return g == 7; }).at(0).name);
        ASSERT_GT(classic_, 0);
        UseResFile(classic_);
        gResourceSet = 0;  // the window is named by its id alone
    }
    void TearDown() override
    {
        macsys::CloseResourceFolder(classic_);
        UseResFile(previous_);
        DialogTest::TearDown();
    }
    SInt16 previous_ = 0, classic_ = -1;
};

TEST_F(ClassicWindowTest, ThePictureWindowComesFromItsClassicResource)
{
    main_.windowID = 23334;
    main_.onInit = [] { XTListSetMenu(35, 0, 23333); };
    driver_.on(23334, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.title(), "Picture Information");
        // No preview, step buttons, counter or conflict message.
        for (SInt32 absent : {41, 42, 43, 44})
            EXPECT_EQ(window.item(absent), nullptr) << absent;
        ASSERT_NE(window.item(17), nullptr);
        EXPECT_EQ(window.item(17)->kind, xthost::ItemKind::imageItem);
        const xthost::DialogItem* units = window.item(35);
        ASSERT_NE(units, nullptr);
        ASSERT_EQ(units->rows.size(), 6u);
        EXPECT_EQ(units->rows[0].text, "Document units");
        // The icons of a missing picture and of a picture without a file are
        // the 'PNGf' resources 23334 and 23335 of the same file.
        for (SInt32 picture : {23334, 23335}) {
            auto path = host().dialogs().picturePath(window.dialog(), 0, picture);
            ASSERT_TRUE(path.has_value()) << picture;
            EXPECT_EQ(path->filename(), "PNGf-" + std::to_string(picture) + ".bin");
            EXPECT_TRUE(std::filesystem::exists(*path));
        }
        EXPECT_FALSE(host().dialogs().picturePath(window.dialog(), 0, 23399).has_value());
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(driver_.shown(23334), 1);
}

TEST_F(ClassicWindowTest, TheAboutWindowComesFromItsClassicResource)
{
    main_.windowID = 23333;
    driver_.on(23333, [&](xthost::DialogSession& window) {
        EXPECT_EQ(window.title(), "About Tolme Zorvane Pro");
        ASSERT_NE(window.item(3), nullptr);
        EXPECT_EQ(window.item(3)->picture, 23336);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(driver_.shown(23333), 1);
}

TEST_F(ClassicWindowTest, AWindowWithoutAClassicResourceIsNotMade)
{
    main_.windowID = 23399;
    EXPECT_EQ(Run(), resNotFound);
    EXPECT_EQ(TakeMisuse(),
              "XTDoDialog: no classic window resource 'WDSC' 23399 (Resource Manager error -192)");
    EXPECT_EQ(driver_.shown(23399), 0);
}

TEST_F(DialogTest, AWindowNamedByItsIdAloneIsRefusedAfterGeneration7)
{
    gResourceSet = 0;
    EXPECT_EQ(Run(), resNotFound);
    EXPECT_EQ(TakeMisuse(),
              "XTDoDialog: window 500 without a resource set: classic windows belong to "
              "generation 7");
}

// ---------------------------------------------------------------------------
// Snapshots

TEST_F(DialogTest, TextSnapshotShowsEveryItem)
{
    main_.windowID = 501;
    main_.onInit = [] { XTButtonSetOptions(1, 0, kXDButtonCloses); };
    std::string text;
    driver_.on(501, [&](DialogSession& window) { text = window.snapshotText(); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(text, "window 501 \"Nested window\" 200 x 100\n"
                    "    1 push button     \"OK\"  enabled, closes\n");

    main_.windowID = 500;
    main_.onInit = [] {
        XTTextSetStyle(2, 266);
        SetText(2, "Spread 3 - Image 2 of 5", 1);
        XTButtonGroupRadios(6, 7, 1);
        XTButtonSelectRadio(7);
        XTSetItemState(5, kXDItemDisabled);
        XTListSetSelectedRow(4, 0);
        XTImageItemSetOptions(8, 64, 0, 0);
    };
    driver_.on(500, [&](DialogSession& window) {
        window.press(9);
        text = window.snapshotText();
        window.release(9);
        window.close();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(text, "window 500 \"Test window\" 300 x 200, close box\n"
                    "    1 push button     \"Close\"  enabled\n"
                    "    2 static text     \"Spread 3 - Image 2 of 5\"  enabled, label \"Label\", "
                    "style 266, flags 1\n"
                    "    3 push button     \"Nested\"  enabled\n"
                    "    4 pop-up          \"Alpha\"  enabled, rows: *\"Alpha\" | - | \"Beta\"\n"
                    "    5 check box       \"Check\"  disabled, [ ]\n"
                    "    6 radio button    \"One\"  enabled, ( )\n"
                    "    7 radio button    \"Two\"  enabled, (o)\n"
                    "    8 image item      \"\"  enabled\n"
                    "    9 picture button  \"\"  enabled, picture 10, pressed\n"
                    "   10 static text     \"\"  hidden\n");
}

// The pixel at window coordinates (h, v) of a snapshot drawn at scale 2.
UInt32 SnapshotPixel(cairo_surface_t* png, int h, int v)
{
    const unsigned char* data = cairo_image_surface_get_data(png);
    int stride = cairo_image_surface_get_stride(png);
    int x = (h + 1) * 2, y = (v + 1 + 22) * 2;  // frame and title bar
    UInt32 argb;
    std::memcpy(&argb, data + y * stride + x * 4, 4);
    return argb & 0xFFFFFF;
}

TEST_F(DialogTest, PNGSnapshotLaysItemsOverWhatThePluginDrew)
{
    main_.onInit = [] {
        XTTextSetBackColor(2, &kYellow);
        XTImageItemSetOptions(8, 64, 0, 0);
    };
    main_.onDrawn = [] {
        // The plug-in paints its own area, as it does for the preview.
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        SetPortWindowPort(window);
        Rect area = {};
        XTGetItemPortRect(8, &area);
        RGBColor black = {0, 0, 0};
        RGBForeColor(&black);
        PaintRect(&area);
    };
    std::filesystem::path file = temp().path() / "window.png";
    driver_.on(500, [&](DialogSession& window) {
        std::string error;
        EXPECT_TRUE(window.writeSnapshotPNG(file, &error)) << error;
        window.close();
        EXPECT_FALSE(window.writeSnapshotPNG(file, &error));
        EXPECT_EQ(error, "window 500 has closed");
    });
    EXPECT_EQ(Run(), 0);

    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), (300 + 2) * 2);
    EXPECT_EQ(cairo_image_surface_get_height(png), (200 + 22 + 2) * 2);
    EXPECT_EQ(SnapshotPixel(png, 250, 40), 0x000000u);   // inside item 8
    EXPECT_EQ(SnapshotPixel(png, 205, 11), 0xFFFF00u);   // item 2's background
    EXPECT_EQ(SnapshotPixel(png, 150, 150), 0xECECECu);  // the window's background
    if (const char* keep = std::getenv("ZP_SNAPSHOT_DIR"))
        std::filesystem::copy_file(file, std::filesystem::path(keep) / "dialogs_test.png",
                                   std::filesystem::copy_options::overwrite_existing);
    cairo_surface_destroy(png);
}

// A one-line text too long for its item is cut with an ellipsis whether or
// not the plug-in asked for it: the snapshot shows what the truncating flag
// shows, not a letter cut in two at the item's edge.
TEST_F(DialogTest, ALineTooLongForItsItemEndsInAnEllipsis)
{
    const std::string longText = "a-picture-file-with-a-name-far-too-long-for-its-item.tif";
    auto snapshot = [&](SInt32 flags, const char* name) {
        main_.onInit = [&, flags] { SetText(2, longText, flags); };
        std::filesystem::path file = temp().path() / name;
        driver_.on(500, [&](DialogSession& window) {
            std::string error;
            EXPECT_TRUE(window.writeSnapshotPNG(file, &error, 1)) << error;
            window.close();
        });
        EXPECT_EQ(Run(), 0);
        return zptest::ReadFile(file);
    };
    const std::string asked = snapshot(kXDTextTruncate, "asked.png");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(snapshot(0, "plain.png"), asked);
}

// The pixel of the window's port at (h, v), as 0xRRGGBB.
UInt32 PortPixel(WindowRef window, int h, int v)
{
    cairo_surface_t* port = macsys::PortSurface(GetWindowPort(window));
    cairo_surface_flush(port);
    UInt32 argb;
    std::memcpy(
        &argb,
        cairo_image_surface_get_data(port) + v * cairo_image_surface_get_stride(port) + h * 4, 4);
    return argb & 0xFFFFFF;
}

TEST_F(DialogTest, HostImageIsDrawnIntoTheWindowsPort)
{
    cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
    cairo_t* cr = cairo_create(red);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    XTImageRef image = host().images().make(red);
    cairo_surface_destroy(red);

    UInt32 inside = 0, outside = 0;
    main_.onDrawn = [&] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        XTDrawContextRef context = nullptr;
        XTDrawerRef drawer = nullptr;
        ASSERT_EQ(XTDrawNewPortContext(GetWindowPort(window), &context), 0);
        ASSERT_EQ(XTDrawNewDrawer(context, &drawer), 0);
        Rect area = {};
        XTGetItemPortRect(8, &area);  // 64 x 64 at (220, 10)
        xtdrawrect destination = {double(area.left), double(area.top + 16), double(area.right),
                                  double(area.bottom - 16)};
        EXPECT_EQ(XTDrawImageInRect(drawer, &destination, image), 0);
        EXPECT_EQ(XTDrawReleaseContext(context), 0);
        // A drawer whose context is gone cannot draw.
        EXPECT_EQ(XTDrawImageInRect(drawer, &destination, image), paramErr);
        EXPECT_EQ(TakeMisuse(), "XTDrawImageInRect: not a live drawer of a live context");
        EXPECT_EQ(XTDrawReleaseDrawer(drawer), 0);
        EXPECT_EQ(XTImageRelease(image), 0);
        inside = PortPixel(window, 250, 40);
        outside = PortPixel(window, 250, 20);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(inside, 0xFF0000u);
    EXPECT_EQ(outside, 0xECECECu);
    EXPECT_EQ(host().images().live(), 0u);
    EXPECT_EQ(host().images().liveDrawing(), 0u);
}

// A picture's preview whose pixels are decoded when first needed: drawing
// it into a port decodes nothing until the port's pixels are read; then it
// shows its pixels, or, when they cannot be read after all, nothing (the
// port keeps what was under it, as when there is no preview to draw).
TEST_F(DialogTest, APreviewIsDecodedWhenThePortsPixelsAreRead)
{
    struct Case {
        const char* name;
        bool readable;
        UInt32 shown;  // the pixel amid the preview's place
    };
    const Case cases[] = {
        {"Decodes", true, 0xFF0000u},
        {"CannotBeRead", false, 0xECECECu},  // the window's background
    };
    std::vector<std::shared_ptr<const xthost::Preview>> previews;
    for (const Case& c : cases) {
        previews.push_back(std::make_shared<const xthost::Preview>(
            2, 2, [readable = c.readable]() -> std::shared_ptr<const xthost::PreviewPixels> {
                if (!readable)
                    return nullptr;
                auto red = std::make_shared<xthost::PreviewPixels>();
                red->width = red->height = 2;
                red->argb.assign(4, 0xFFFF0000u);
                return red;
            }));
    }
    std::vector<UInt32> shown;
    main_.onDrawn = [&] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        XTDrawContextRef context = nullptr;
        XTDrawerRef drawer = nullptr;
        ASSERT_EQ(XTDrawNewPortContext(GetWindowPort(window), &context), 0);
        ASSERT_EQ(XTDrawNewDrawer(context, &drawer), 0);
        Rect area = {};
        XTGetItemPortRect(8, &area);  // 64 x 64 at (220, 10): one half a case
        for (std::size_t i = 0; i < previews.size(); ++i) {
            XTImageRef image = host().images().make(previews[i]);
            double top = area.top + 32.0 * double(i);
            xtdrawrect destination = {double(area.left), top, double(area.right), top + 32};
            EXPECT_EQ(XTDrawImageInRect(drawer, &destination, image), 0);
            EXPECT_EQ(XTImageRelease(image), 0);
        }
        EXPECT_EQ(XTDrawReleaseDrawer(drawer), 0);
        EXPECT_EQ(XTDrawReleaseContext(context), 0);
        for (const auto& preview : previews)
            EXPECT_FALSE(preview->decoded()) << "decoded before the port's pixels were read";
        for (std::size_t i = 0; i < previews.size(); ++i)
            shown.push_back(PortPixel(window, area.left + 30, area.top + 32 * int(i) + 16));
    };
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(previews[i]->decoded());
        EXPECT_EQ(shown[i], cases[i].shown);
    }
    EXPECT_EQ(host().images().live(), 0u);
    EXPECT_EQ(host().images().liveDrawing(), 0u);
}

// An image whose pixels stay unchanged is drawn from a scaled copy that the
// host keeps; what lands in the port is what drawing it scaled there draws,
// and another image of other pixels at the same size is not taken for it.
TEST_F(DialogTest, AKeptScaledCopyDrawsWhatScalingDraws)
{
    auto gradient = [](double red) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
        cairo_t* cr = cairo_create(surface);
        cairo_pattern_t* ramp = cairo_pattern_create_linear(0, 0, 4, 3);
        cairo_pattern_add_color_stop_rgb(ramp, 0, red, 0, 1);
        cairo_pattern_add_color_stop_rgb(ramp, 1, 0, 1, 0.5);
        cairo_set_source(cr, ramp);
        cairo_paint(cr);
        cairo_pattern_destroy(ramp);
        cairo_destroy(cr);
        return surface;
    };
    cairo_surface_t* first = gradient(1);
    cairo_surface_t* second = gradient(0.25);
    auto firstPixels = std::make_shared<int>(1);
    auto secondPixels = std::make_shared<int>(2);
    // Drawn scaled on each drawing (no pixels named), and from kept copies.
    XTImageRef firstScaled = host().images().make(first);
    XTImageRef secondScaled = host().images().make(second);
    XTImageRef firstKept = host().images().make(first, firstPixels);
    XTImageRef secondKept = host().images().make(second, secondPixels);
    cairo_surface_destroy(first);
    cairo_surface_destroy(second);

    main_.onDrawn = [&] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        SetPortWindowPort(window);
        XTDrawContextRef context = nullptr;
        XTDrawerRef drawer = nullptr;
        ASSERT_EQ(XTDrawNewPortContext(GetWindowPort(window), &context), 0);
        ASSERT_EQ(XTDrawNewDrawer(context, &drawer), 0);
        // The port's pixels of the area after drawing `image` into (left,
        // top, left + width, top + height) of it over grey.
        auto drawn = [&](XTImageRef image, int width, int height) {
            Rect area = {10, 220, 74, 284};
            RGBColor grey = {0x8000, 0x8000, 0x8000};
            RGBForeColor(&grey);
            PaintRect(&area);
            xtdrawrect destination = {221, 11, 221.0 + width, 11.0 + height};
            EXPECT_EQ(XTDrawImageInRect(drawer, &destination, image), 0);
            std::vector<UInt32> pixels;
            for (int v = area.top; v < area.bottom; ++v)
                for (int h = area.left; h < area.right; ++h)
                    pixels.push_back(PortPixel(window, h, v));
            return pixels;
        };
        // The first pixels that differ, as "h,v: 0xRRGGBB/0xRRGGBB".
        auto differences = [](const std::vector<UInt32>& a, const std::vector<UInt32>& b) {
            std::string text;
            for (std::size_t i = 0, shown = 0; i < a.size() && shown < 4; ++i)
                if (a[i] != b[i]) {
                    char line[64];
                    std::snprintf(line, sizeof line, "%zu,%zu: 0x%06X/0x%06X ", i % 64, i / 64,
                                  unsigned(a[i]), unsigned(b[i]));
                    text += line;
                    ++shown;
                }
            return text;
        };
        const auto firstLarge = drawn(firstScaled, 40, 30);
        EXPECT_EQ(differences(drawn(firstKept, 40, 30), firstLarge), "");
        EXPECT_EQ(differences(drawn(firstKept, 40, 30), firstLarge), "") << "from the kept copy";
        const auto firstSmall = drawn(firstScaled, 17, 9);
        EXPECT_NE(differences(firstSmall, firstLarge), "");
        EXPECT_EQ(differences(drawn(firstKept, 17, 9), firstSmall), "") << "another size";
        const auto secondSmall = drawn(secondScaled, 17, 9);
        EXPECT_NE(differences(secondSmall, firstSmall), "");
        EXPECT_EQ(differences(drawn(secondKept, 17, 9), secondSmall), "") << "other pixels";
        EXPECT_EQ(differences(drawn(firstKept, 17, 9), firstSmall), "");
        EXPECT_EQ(XTDrawReleaseDrawer(drawer), 0);
        EXPECT_EQ(XTDrawReleaseContext(context), 0);
        for (XTImageRef image : {firstScaled, secondScaled, firstKept, secondKept})
            EXPECT_EQ(XTImageRelease(image), 0);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host().images().live(), 0u);
}

// The plug-in's own windows, filled the way its window code fills them.
TEST_F(DialogTest, PluginWindowsDrawFromTheBundlesDescription)
{
    host().resources().addBundle("plugin", std::filesystem::path(ZP_SOURCE_DIR) / "resources");
    ASSERT_EQ(host().resources().newSet("plugin", &gResourceSet), 0);
    ASSERT_EQ(host().resources().addFile(gResourceSet, "ZorvanePro4.nib"), 0)
        << host().resources().lastError();
    const RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF}, grey = {0xEEEE, 0xEEEE, 0xEEEE};
    const RGBColor green = {0, 0xFFFF, 0};
    main_.windowID = 23334;
    main_.onInit = [&] {
        for (SInt32 item : {19, 22, 38, 30, 26, 24, 28, 8, 40, 10}) {
            XTTextSetStyle(item, 264);
            XTTextSetBackColor(item, item == 19 ? &kYellow : &white);
        }
        XTTextSetStyle(43, 266);
        XTTextSetBackColor(43, &grey);
        XTTextSetStyle(44, 266);
        XTTextSetBackColor(44, &kYellow);
        SetText(44,
                "Remove EditOriginal XT from the XTensions folder to avoid conflict with "
                "Zorvane Pro",
                256);
        for (SInt32 item : {4, 31, 35})
            XTListSetOptions(item, -1, kXDListPopUpMenu, 0);
        XTButtonSetOptions(13, 2, 1);
        XTButtonSetOptions(12, 2, 0);
        XTButtonSetOptions(6, 2, 0);
        XTButtonSetOptions(1, 2, 1);
        XTButtonSetOptions(2, 2, 2);
        XTButtonSetOptions(3, 2, 0);
        XTTextSetStyle(14, 12);
        XTButtonGroupRadios(15, 16, 1);
        XTImageItemSetOptions(17, 324, 0, 0);
        XTImageItemSetOptions(20, 64, 0, 0);
        XTPictureButtonSetOptions(41, 0, 0x80082, 0);
        XTPictureButtonSetOptions(42, 0, 0x80082, 0);
        XTButtonSetCheckBoxOptions(32, 2);
    };
    main_.onOpened = [&] {
        XTListSetMenu(35, 0, 23333);
        XTListInsertSeparator(35, 1, 0);
        XTListSetSelectedRow(35, 3);
        const char* rows[] = {"photo.tif", "Pictures", "Work", "Macintosh HD"};
        for (const char* row : rows) {
            XTListInsertRow(4, kXDListAtTop, nullptr);
            QXStringRef text = HostString(row);
            XTListSetRowText(4, 0, text);
            XTDisposeString(text);
        }
        XTListSetSelectedRow(4, 0);
        const std::pair<SInt32, const char*> values[] = {
            {19, "photo.tif"},
            {30, "TIFF (LZW)"},
            {22, "2.4 MB"},
            {24, "101.6 x 76.2 mm"},
            {38, "100% x 100%"},
            {26, "RGB"},
            {28, "300 dpi (Effective: 300 dpi)"},
            {40, "sRGB IEC61966-2.1"},
            {8, "Friday, December 18, 2026 9:11:29 AM"},
            {10, "OK"},
            {43, "Spread 3 - Image 2 of 5"}};
        for (const auto& [item, text] : values)
            SetText(item, text, item == 19 || item == 43 ? 1 : 128);
        XTTextSetBackColor(10, &green);
        XTButtonSelectRadio(15);
        QXStringRef app = HostString("Image Viewer (Default)");
        XTListInsertRow(31, kXDListAppend, nullptr);
        XTListSetRowText(31, 0, app);
        XTDisposeString(app);
        XTListSetSelectedRow(31, 0);
        XTSetItemState(32, kXDItemDisabled);
        XTSetItemState(44, kXDItemEnabled);
        XTSetItemState(6, kXDItemDisabled);
    };
    main_.onAttributes = [] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        ChangeWindowAttributes(window, kWindowCloseBoxAttribute, 0);
        ChangeWindowAttributes(window, 0, kWindowResizableAttribute);
    };
    main_.onDrawn = [] {
        WindowRef window = nullptr;
        XTGetDialogWindow(&window);
        SetPortWindowPort(window);
        RGBColor black = {0, 0, 0};
        RGBForeColor(&black);
        for (SInt32 item : {17, 20}) {
            Rect area = {};
            XTGetItemPortRect(item, &area);
            PaintRect(&area);
        }
    };
    nested_.windowID = 23333;
    nested_.onInit = [] {
        XTTextSetStyle(2, 3);
        XTPictureButtonSetOptions(3, 0, 10, 0);
        XTButtonSetOptions(1, 0, 2);
    };
    main_.onItem = [](SInt32 item, SInt32) {
        if (item == 3)
            XTDoDialog(kNestedCode, 0, 0);
    };
    std::filesystem::path window = temp().path() / "picture-window.png";
    std::filesystem::path about = temp().path() / "about-window.png";
    std::string text;
    driver_.on(23334, [&](DialogSession& w) {
        std::string error;
        EXPECT_TRUE(w.writeSnapshotPNG(window, &error)) << error;
        text = w.snapshotText();
        EXPECT_TRUE(w.click(3));
        EXPECT_TRUE(w.close());
    });
    driver_.on(23333, [&](DialogSession& w) {
        std::string error;
        EXPECT_TRUE(w.writeSnapshotPNG(about, &error)) << error;
        EXPECT_TRUE(w.click(1));
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(ItemLine(text, 35),
              "   35 pop-up          \"Millimetres\"  enabled, rows: \"Document units\" | - | "
              "\"Inches\" | *\"Millimetres\" | \"Centimetres\" | \"Points\" | \"Picas\"");
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "window 23334 \"Picture Information\" 628 x 460, close box");

    cairo_surface_t* png = cairo_image_surface_create_from_png(window.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(SnapshotPixel(png, 100, 100), 0x000000u);  // the preview area the plug-in painted
    EXPECT_NE(SnapshotPixel(png, 204, 234), 0xECECECu);  // a step button's picture
    cairo_surface_destroy(png);
    if (const char* keep = std::getenv("ZP_SNAPSHOT_DIR"))
        for (const auto& file : {window, about})
            std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

// ---------------------------------------------------------------------------
// Script driver

TEST_F(DialogTest, ScriptActsOnTheFrontWindowLineByLine)
{
    main_.onItem = [](SInt32 item, SInt32) {
        if (item == 3)
            XTDoDialog(kNestedCode, 0, 0);
    };
    nested_.onInit = [] { XTButtonSetOptions(1, 0, kXDButtonCloses); };
    std::istringstream script("# open the nested window, close it, then act here\n"
                              "click 3\n"
                              "\n"
                              "click 1\n"
                              "choose 4 \"Beta\"\n"
                              "show\n"
                              "close\n"
                              "click 5\n");
    std::ostringstream out;
    xthost::ScriptDriver driver(script, out, "session.txt");
    host().dialogs().setDriver(&driver);
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(driver.failed()) << driver.error();
    EXPECT_EQ(AfterDrawn(main_),
              (Strings{"item 3/1", "drawn", "command", "item 4/21", "command", "closing"}));
    EXPECT_EQ(AfterDrawn(nested_), (Strings{"item 1/1", "command", "closing"}));
    EXPECT_NE(out.str().find("    4 pop-up          \"Beta\""), std::string::npos) << out.str();
    // The last line was not read: no window was up any more.
    EXPECT_EQ(driver.line(), 7);
}

struct ScriptFault {
    const char* name;
    const char* script;
    const char* error;
};

const ScriptFault kScriptFaults[] = {
    {"HiddenItem", "click 10\n", "session.txt:1: item 10 is hidden"},
    {"UnknownAction", "\ntap 3\n", "session.txt:2: cannot read \"tap 3\""},
    {"ItemNotANumber", "click OK\n", "session.txt:1: cannot read \"click OK\""},
    {"OpenText", "choose 4 \"Beta\n", "session.txt:1: text without its closing quote"},
    {"SnapshotOutsideItsFolder", "snapshot ../x\n",
     "session.txt:1: a snapshot's name is a plain file name"},
};

class ScriptFaultTest : public DialogTest, public ::testing::WithParamInterface<ScriptFault> {};

TEST_P(ScriptFaultTest, StopsTheScriptAtItsLine)
{
    std::istringstream script(std::string(GetParam().script) + "click 5\n");
    std::ostringstream out;
    xthost::ScriptDriver driver(script, out, "session.txt");
    host().dialogs().setDriver(&driver);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(driver.error().rfind(GetParam().error, 0), 0u) << driver.error();
    EXPECT_EQ(AfterDrawn(main_), Strings{"closing"});
}

INSTANTIATE_TEST_SUITE_P(Faults, ScriptFaultTest, ::testing::ValuesIn(kScriptFaults),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DialogTest, InteractiveDriverPromptsAndGoesOnAfterAnError)
{
    std::istringstream typed("click 10\nclick 5\nclose\n");
    std::ostringstream out;
    xthost::ScriptDriver driver(typed, out, "terminal", true);
    host().dialogs().setDriver(&driver);
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(driver.failed());
    EXPECT_EQ(AfterDrawn(main_), (Strings{"item 5/1", "command", "closing"}));
    EXPECT_NE(out.str().find("window 500> terminal:1: item 10 is hidden\n"), std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().rfind("window 500 \"Test window\"", 0), 0u);
}

// The position counter holds "Spread 99999 - Image 99999 of 99999" in the
// host's style of the counter (266: DejaVu Sans, bold, 10 points) inside the
// snapshot's 2-pixel insets, and lies over no other item, in both builds'
// windows as their bundles hold them.
class PositionCounterRoomTest : public ::testing::TestWithParam<zptest::PluginBuild> {};

TEST_P(PositionCounterRoomTest, HoldsFiveDigitSpreadAndImageNumbers)
{
    xthost::WindowDescriptions nib;
    std::string error;
    std::filesystem::path file = std::filesystem::path(ZP_BUNDLES_DIR) /
                                 (std::string(GetParam().name) + ".bundle") / "Resources" /
                                 "ZorvanePro4.nib";
    ASSERT_TRUE(xthost::LoadWindowDescriptions(file, &nib, &error)) << error;
    const xthost::WindowDescription& window = nib.windows[23334];
    const xthost::ItemDescription* counter = window.item(43);
    ASSERT_NE(counter, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 10);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "Spread 99999 - Image 99999 of 99999", &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    const Rect& r = counter->bounds;
    EXPECT_GE(r.right - r.left - 4, extents.x_advance);
    for (const xthost::ItemDescription& other : window.items) {
        if (other.id == 43)
            continue;
        const Rect& o = other.bounds;
        bool apart =
            o.right <= r.left || r.right <= o.left || o.bottom <= r.top || r.bottom <= o.top;
        EXPECT_TRUE(apart) << "item 43 overlaps item " << other.id;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, PositionCounterRoomTest,
                         ::testing::ValuesIn(zptest::BuildsFor([](int g) { return g >= 8; })),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
