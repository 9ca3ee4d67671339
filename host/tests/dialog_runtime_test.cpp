// The dialog runtime as a plug-in uses it: the order of a window's
// messages, the item events of each user action, nested windows, misuse
// (refused, recorded, nothing changed) and the classic windows of
// generation 7.
#include "DialogTest.h"

namespace {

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
        seen.push_back(std::string(when) +
                       (host().workspace().dialogs().canRunMenuCommand() ? " yes" : " no"));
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
    EXPECT_TRUE(host().workspace().dialogs().canRunMenuCommand());
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(seen, (Strings{"event no", "command yes", "event no", "nested opened no",
                             "nested command yes", "command yes"}));
}

TEST_F(DialogTest, WithoutADriverTheWindowClosesAsSoonAsItIsShown)
{
    host().workspace().dialogs().setDriver(nullptr);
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
    ASSERT_EQ(host().workspace().dialogs().closedSnapshots().size(), 1u);
    EXPECT_EQ(
        host().workspace().dialogs().closedSnapshots()[0].rfind("window 500 \"Test window\"", 0),
        0u);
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

INSTANTIATE_TEST_SUITE_P(Actions, EventTest, ::testing::ValuesIn(kEventCases), zptest::CaseName());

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
                         zptest::CaseName());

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
    host().workspace().dialogs().setDriver(nullptr);
    main_.onInit = {};
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host().workspace().dialogs().closedSnapshots().back(), after);
}

INSTANTIATE_TEST_SUITE_P(Calls, MisuseTest, ::testing::ValuesIn(kMisuseCases), zptest::CaseName());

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

INSTANTIATE_TEST_SUITE_P(Faults, RunFaultTest, ::testing::ValuesIn(kRunFaults), zptest::CaseName());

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
            auto path = host().workspace().dialogs().picturePath(window.dialog(), 0, picture);
            ASSERT_TRUE(path.has_value()) << picture;
            EXPECT_EQ(path->filename(), "PNGf-" + std::to_string(picture) + ".bin");
            EXPECT_TRUE(std::filesystem::exists(*path));
        }
        EXPECT_FALSE(
            host().workspace().dialogs().picturePath(window.dialog(), 0, 23399).has_value());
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

}  // namespace
