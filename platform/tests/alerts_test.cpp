// The Dialog Manager's standard alert: the texts and buttons it asks the
// desktop to show, the alert window in front while it is up, and the item
// hit or the error for each kind of answer.
#include <gtest/gtest.h>

#include <Dialogs.h>
#include <MacWindows.h>
#include <platform/DesktopBackend.h>
#include <platform/WindowPorts.h>

#include <optional>

#include "support/CaseName.h"

namespace {

// The real desktop's dialog driver (a person at xthost's terminal, say):
// it answers from a queue of one and looks at the screen while it does.
class AlertDriver final : public macsys::DialogDriver {
public:
    macsys::AlertAnswer answer{macsys::DesktopError::unavailable, 0};
    std::optional<macsys::AlertRequest> asked;
    UInt32 frontFeatures = 0;
    WindowRef front = nullptr;

    macsys::AlertAnswer ShowAlert(const macsys::AlertRequest& request) override
    {
        asked = request;
        front = FrontWindow();
        if (front != nullptr)
            GetWindowFeatures(front, &frontFeatures);
        return answer;
    }
    macsys::DesktopResult<std::string> ChooseFile(const macsys::ChooserRequest&) override
    {
        return {macsys::DesktopError::unavailable, {}};
    }
};

class AlertTest : public ::testing::Test {
protected:
    AlertStdAlertParamRec twoButtons()
    {
        AlertStdAlertParamRec param = {};
        param.movable = true;
        param.defaultText = kContinue;
        param.cancelText = kAlertDefaultCancelText;
        param.defaultButton = kAlertStdAlertOKButton;
        param.cancelButton = kAlertStdAlertCancelButton;
        return param;
    }
    void SetUp() override { previous_ = macsys::SetDialogDriver(&desktop_); }
    void TearDown() override
    {
        macsys::SetDialogDriver(previous_);
        EXPECT_EQ(macsys::LiveWindowCount(), 0u);
    }

    static constexpr unsigned char kMessage[] = "\x0A"
                                                "Caf\x8E alert";  // "Café alert"
    static constexpr unsigned char kContinue[] = "\x09"
                                                 "Continue\xC9";
    AlertDriver desktop_;
    macsys::ScopedDesktopBackend installed_{macsys::GioDesktopBackend()};
    macsys::DialogDriver* previous_ = nullptr;
};

TEST_F(AlertTest, ShowsItsTextsInAnAlertWindowInFront)
{
    desktop_.answer = {macsys::DesktopError::none, 2};
    AlertStdAlertParamRec param = twoButtons();
    SInt16 item = -1;
    EXPECT_EQ(StandardAlert(kAlertCautionAlert, kMessage, kMessage, &param, &item), noErr);
    EXPECT_EQ(item, 2);
    ASSERT_TRUE(desktop_.asked);
    EXPECT_EQ(desktop_.asked->alertType, kAlertCautionAlert);
    EXPECT_EQ(desktop_.asked->error, "Café alert");
    EXPECT_EQ(desktop_.asked->explanation, "Café alert");
    EXPECT_EQ(desktop_.asked->defaultButton, "Continue\u2026");
    EXPECT_EQ(desktop_.asked->cancelButton, "Cancel");
    EXPECT_EQ(desktop_.asked->otherButton, "");
    ASSERT_NE(desktop_.front, nullptr);
    EXPECT_EQ(desktop_.frontFeatures & (kWindowIsAlert | kWindowIsModal),
              kWindowIsAlert | kWindowIsModal);
    EXPECT_NE(desktop_.frontFeatures & kWindowHasTitleBar, 0u);  // movable
    EXPECT_EQ(FrontWindow(), nullptr) << "the alert's window is gone once it is answered";
}

TEST_F(AlertTest, WithoutParametersOnlyOKIsOffered)
{
    desktop_.answer = {macsys::DesktopError::none, 1};
    SInt16 item = -1;
    EXPECT_EQ(StandardAlert(kAlertNoteAlert, kMessage, nullptr, nullptr, &item), noErr);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(desktop_.asked->defaultButton, "OK");
    EXPECT_EQ(desktop_.asked->cancelButton, "");
    EXPECT_EQ(desktop_.asked->explanation, "");
    EXPECT_EQ(desktop_.frontFeatures & kWindowHasTitleBar, 0u);
}

struct AnswerCase {
    const char* name;
    macsys::AlertAnswer answer;
    bool withCancel;
    OSErr result;
    SInt16 item;
};

const AnswerCase kAnswerCases[] = {
    {"DefaultButton", {macsys::DesktopError::none, 1}, true, noErr, 1},
    {"EscapeHitsCancel", {macsys::DesktopError::cancelled, 0}, true, noErr, 2},
    {"EscapeWithoutCancelButton", {macsys::DesktopError::cancelled, 0}, false, userCanceledErr, 0},
    {"AnAbsentButton", {macsys::DesktopError::none, 3}, true, paramErr, 0},
    {"CancelThatIsNotThere", {macsys::DesktopError::none, 2}, false, paramErr, 0},
    {"NobodyToAnswer", {macsys::DesktopError::unavailable, 0}, true, unimpErr, 0},
};

class AlertAnswerTest : public AlertTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AlertAnswerTest, ItemHitOrError)
{
    desktop_.answer = GetParam().answer;
    AlertStdAlertParamRec param = twoButtons();
    if (!GetParam().withCancel) {
        param.cancelText = nullptr;
        param.cancelButton = 0;
    }
    SInt16 item = -1;
    EXPECT_EQ(StandardAlert(kAlertStopAlert, kMessage, nullptr, &param, &item), GetParam().result);
    EXPECT_EQ(item, GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(Facts, AlertAnswerTest, ::testing::ValuesIn(kAnswerCases),
                         zptest::CaseName());

TEST_F(AlertTest, BadArgumentsAreRefusedBeforeAnythingIsShown)
{
    AlertStdAlertParamRec param = twoButtons();
    SInt16 item = -1;
    EXPECT_EQ(StandardAlert(kAlertStopAlert, nullptr, nullptr, &param, &item), paramErr);
    EXPECT_EQ(item, 0);
    EXPECT_EQ(StandardAlert(7, kMessage, nullptr, &param, &item), paramErr);
    EXPECT_EQ(StandardAlert(kAlertStopAlert, kMessage, nullptr, &param, nullptr), paramErr);
    int filter = 0;
    param.filterProc = &filter;
    EXPECT_EQ(StandardAlert(kAlertStopAlert, kMessage, nullptr, &param, &item), paramErr);
    EXPECT_FALSE(desktop_.asked);
}

}  // namespace
