// The About window (its messages, its web button) and the EditOriginal
// conflict alert.
#include <gtest/gtest.h>

#include <platform/RecordingBackend.h>

#include "PluginStrings.h"
#include "Q8_Library_CommonFunctions.h"
#include "core/About.h"
#include "core/Callbacks.h"
#include "core/Registration.h"
#include "support/CaseName.h"
#include "support/LinkedPlugin.h"
#include "window/Controller.h"

namespace {

constexpr SInt16 kAboutWindowID = 23333;
// It is put in the result before the call. As it is neither 0 nor 1, a result still at 77
// afterwards means the callback did not write it.
constexpr SInt32 kPoisonResult = 77;

class AboutTest : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        makeHost(zptest::WithCallRecord());
        ASSERT_TRUE(startLinked());
    }
    void TearDown() override
    {
        if (hasHost())
            host().workspace().dialogs().setDriver(nullptr);
        LinkedPluginTest::TearDown();
    }
    const macsys::RecordingBackend::Records& records() const { return backend_.records(); }

    macsys::RecordingBackend backend_;
    // It must stay below backend_: members are built in order and destroyed in reverse, so the
    // backend exists for as long as it is installed.
    macsys::ScopedDesktopBackend installed_{backend_};
};

// The answer of each message; the item event leaves the host's result.
struct MessageCase {
    const char* name;
    SInt32 message;
    SInt32 expected;
};

// A row expecting 0 proves that the callback wrote 0, since the result starts at 77. The unknown
// code 0x1234 is answered the same way.
const MessageCase kMessageCases[] = {
    {"Opening", kXDMsgOpened, 1},
    {"ItemEventLeavesTheResult", kXDMsgItemEvent, kPoisonResult},
    {"WindowAttributes", kXDMsgWindowAttributes, 0},
    {"Drawn", kXDMsgDrawn, 0},
    {"CommandMoment", kXDMsgCommandMoment, 0},
    {"Closing", kXDMsgClosing, 0},
    {"Idle", kXDMsgIdle, 0},
    {"UnknownCode", 0x1234, 0},
};

class AboutMessageTest : public AboutTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(AboutMessageTest, AnswersEachMessage)
{
    // Each message carries a click on item 2. Even for kXDMsgItemEvent that opens no page, because
    // the web button is item 3.
    xdwapparamrec record = {GetParam().message, 2, kXDEventClick, kPoisonResult};
    EXPECT_EQ(AboutWap(&record), kXTSuccess);
    EXPECT_EQ(record.result, GetParam().expected);
    EXPECT_TRUE(records().urls.empty());
}

INSTANTIATE_TEST_SUITE_P(Messages, AboutMessageTest, ::testing::ValuesIn(kMessageCases),
                         zptest::CaseName());

TEST_F(AboutTest, NamesItsWindowDescriptionAndResources)
{
    // Both fields start with values the callback must replace, so a field left unwritten fails the
    // checks below.
    xdwindowrequest request = {-1, 0xDEAD};
    xdwapparamrec record = {kXDMsgDescribeWindow, 0, reinterpret_cast<intptr_t>(&request), 0};
    AboutWap(&record);
    EXPECT_EQ(record.result, 1);
    EXPECT_EQ(request.windowID, kAboutWindowID);
    EXPECT_EQ(request.resSpec, G_ResSpecRef);
    // Without this, the check above would also pass if the reference had never been set and both
    // sides were 0.
    EXPECT_NE(G_ResSpecRef, 0u);
}

// A record or a window-description request that is not there is passed
// over, as the picture window's procedure does: nothing is written.
TEST_F(AboutTest, PassesOverAMissingRecordOrRequest)
{
    EXPECT_EQ(AboutWap(nullptr), kXTSuccess);
    xdwapparamrec record = {kXDMsgDescribeWindow, 0, 0, kPoisonResult};
    EXPECT_EQ(AboutWap(&record), kXTSuccess);
    EXPECT_EQ(record.result, 1);
}

TEST_F(AboutTest, TheWebButtonOpensTheHomePageAndLeavesTheWindowOpen)
{
    xthost::FunctionDriver driver;
    driver.on(kAboutWindowID, [this](xthost::DialogSession& window) {
        EXPECT_EQ(window.title(), "About Tolme Zorvane Pro");
        EXPECT_EQ(window.item(2)->style, std::optional<SInt32>(3));
        EXPECT_EQ(window.item(3)->pictureOptions, kXDPictureShowsPicture | kXDPictureFramed);
        EXPECT_EQ(window.item(1)->buttonKind, kXDButtonCloses);
        EXPECT_EQ(window.item(1)->look, kXDButtonRounded);
        EXPECT_TRUE(window.click(3));
        EXPECT_TRUE(window.isOpen());
        ASSERT_EQ(records().urls.size(), 1u);
        EXPECT_EQ(records().urls[0].url, "https://www.tolme.example/");
        EXPECT_TRUE(window.click(1));
        EXPECT_FALSE(window.isOpen());
    });
    host().workspace().dialogs().setDriver(&driver);
    EXPECT_EQ(XTDoDialog(gXtaboutwapcbcode, 0, 0), 0);
    EXPECT_EQ(driver.shown(kAboutWindowID), 1);
    EXPECT_EQ(records().urls.size(), 1u);
}

TEST_F(AboutTest, OtherItemsOpenNothing)
{
    xthost::FunctionDriver driver;
    driver.on(kAboutWindowID, [](xthost::DialogSession& window) {
        EXPECT_TRUE(window.click(2));
        EXPECT_TRUE(window.isOpen());
        EXPECT_FALSE(window.close()) << "the About window has no close box";
        EXPECT_TRUE(window.click(1));
    });
    host().workspace().dialogs().setDriver(&driver);
    XTDoDialog(gXtaboutwapcbcode, 0, 0);
    EXPECT_TRUE(records().urls.empty());
}

TEST_F(AboutTest, ThePictureWindowsAboutButtonRunsItInFront)
{
    xthost::LayoutError error;
    auto layout = xthost::ParseLayout(R"({"layout": 1, "spreads": [{"boxes": [
        {"id": 1, "type": "picture", "picture": {"pasted": {"width": 20, "height": 10}}}]}],
        "selection": 1})",
                                      temp().path() / "about.json", &error);
    ASSERT_TRUE(layout) << error.message();
    host().openLayout(std::move(*layout));
    xthost::FunctionDriver driver;
    driver.on(kPictureWindowID, [](xthost::DialogSession& window) {
        EXPECT_TRUE(window.click(kAboutButton));
        EXPECT_TRUE(window.isOpen());
        EXPECT_TRUE(window.close());
    });
    driver.on(kAboutWindowID, [](xthost::DialogSession& window) { EXPECT_TRUE(window.click(1)); });
    host().workspace().dialogs().setDriver(&driver);
    XTDoDialog(gXtmainwapcbcode, 0, 0);
    EXPECT_EQ(driver.shown(kAboutWindowID), 1);
}

TEST_F(AboutTest, AnUnknownWebPageOpensNothing)
{
    LaunchWebPageURL(1);
    LaunchWebPageURL(-1);
    EXPECT_TRUE(records().urls.empty());
}

// The conflict alert: after a beep, the caution alert with its texts;
// "Open XTensions Manager…" runs the host's menu item, "Continue" nothing.
TEST_F(AboutTest, TheConflictAlertOpensTheXTensionsManagerOnRequest)
{
    backend_.QueueAlertAnswer(2);
    EXPECT_EQ(HandleEditOriginalAlert(), noErr);
    EXPECT_EQ(records().beeps, std::vector<short>{5});
    ASSERT_EQ(records().alerts.size(), 1u);
    const macsys::AlertRequest& alert = records().alerts[0];
    EXPECT_EQ(alert.alertType, 2);
    EXPECT_EQ(alert.error, "Quark's EditOriginal XTension may conflict with Tolme Zorvane Pro.");
    EXPECT_EQ(alert.explanation,
              "You should disable EditOriginal (using the XTensions Manager) or manually move "
              "EditOriginal.xnt to the XTensions Disabled folder. Then restart QuarkXPress.");
    EXPECT_EQ(alert.defaultButton, "Continue");
    EXPECT_EQ(alert.cancelButton, "Open XTensions Manager\u2026");
    EXPECT_EQ(alert.otherButton, "");
    EXPECT_EQ(host().log().details("XTDoMenuCommand"), std::vector<std::string>{"0x0009038F"});
    EXPECT_EQ(host().services().menus().performed(),
              std::vector<std::string>{"XTensions Manager\xC9"});
}

TEST_F(AboutTest, ContinueOnlyClosesTheAlert)
{
    backend_.QueueAlertAnswer(1);
    EXPECT_EQ(HandleEditOriginalAlert(), noErr);
    EXPECT_EQ(records().alerts.size(), 1u);
    EXPECT_TRUE(host().log().details("XTDoMenuCommand").empty());
    EXPECT_TRUE(host().services().menus().performed().empty());
}

TEST_F(AboutTest, AnAlertNobodyAnswersDoesNothingMore)
{
    EXPECT_EQ(HandleEditOriginalAlert(), unimpErr);
    EXPECT_EQ(records().beeps, std::vector<short>{5});
    EXPECT_TRUE(host().services().menus().performed().empty());
}

}  // namespace
