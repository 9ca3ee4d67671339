// Navigation Services as Mac OS facts: the chooser is the recording desktop
// backend's, answered by the test; every output poisoned before the call.
#include <MacMemory.h>
#include <Navigation.h>
#include <platform/AEStore.h>
#include <platform/FaultInjection.h>
#include <platform/PosixFiles.h>
#include <platform/RecordingBackend.h>

#include "support/CaseName.h"
#include "support/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using macsys::DesktopError;
using Scope = macsys::XdgSandbox::Scope;

namespace {

void Poison(void* p, std::size_t size) { std::memset(p, 0xA5, size); }

std::string Pascal(ConstStr255Param s)
{
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void SetPascal(StringPtr out, const char* text)
{
    out[0] = UInt8(std::strlen(text));
    std::memcpy(out + 1, text, out[0]);
}

// What the event procedure was told, in order.
std::vector<NavEventCallbackMessage> gMessages;
void* gUserData = nullptr;

void RecordEvent(NavEventCallbackMessage message, NavCBRecPtr parms, void* userData)
{
    ASSERT_NE(parms, nullptr);
    gMessages.push_back(message);
    gUserData = userData;
}

class Navigation : public ::testing::Test {
protected:
    void SetUp() override
    {
        gMessages.clear();
        descs_ = macsys::LiveAEDescCount();
        handles_ = macsys::LiveHandleCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(macsys::LiveAEDescCount(), descs_) << "descriptors leaked";
        EXPECT_EQ(macsys::LiveHandleCount(), handles_) << "handles leaked";
    }

    // The options Part of the plug-in's application chooser sets.
    NavDialogOptions ApplicationChooserOptions()
    {
        NavDialogOptions options;
        Poison(&options, sizeof options);
        EXPECT_EQ(NavGetDefaultDialogOptions(&options), noErr);
        options.version = kNavDialogOptionsVersion;
        options.dialogOptionFlags = 0x1803;
        options.location = Point{-1, -1};
        SetPascal(options.message, "Choose an application:");
        SetPascal(options.actionButtonLabel, "Choose");
        options.cancelButtonLabel[0] = 0;
        options.preferenceKey = 0;
        options.popupExtension = nullptr;
        return options;
    }

    // A type list handle: `count` as its osTypeCount, `codes` after it.
    NavTypeListHandle TypeList(short count, std::vector<OSType> codes)
    {
        const Size size = Size(offsetof(NavTypeList, osType) + codes.size() * sizeof(OSType));
        Handle h = NewHandleClear(size);
        auto* list = reinterpret_cast<NavTypeList*>(*h);
        list->componentSignature = FOUR_CHAR_CODE("****");
        list->osTypeCount = count;
        if (!codes.empty())
            std::memcpy(reinterpret_cast<char*>(*h) + offsetof(NavTypeList, osType), codes.data(),
                        codes.size() * sizeof(OSType));
        return reinterpret_cast<NavTypeListHandle>(h);
    }

    macsys::RecordingBackend recording_;
    macsys::ScopedDesktopBackend installed_{recording_};
    std::size_t descs_ = 0;
    long handles_ = 0;
};

TEST_F(Navigation, DefaultDialogOptions)
{
    NavDialogOptions options;
    Poison(&options, sizeof options);
    ASSERT_EQ(NavGetDefaultDialogOptions(&options), noErr);
    EXPECT_EQ(options.version, kNavDialogOptionsVersion);
    EXPECT_EQ(options.dialogOptionFlags, kNavDefaultNavDlogOptions);
    EXPECT_EQ(options.location.h, -1);
    EXPECT_EQ(options.location.v, -1);
    EXPECT_EQ(Pascal(options.clientName), "navigation_test");
    for (ConstStr255Param text :
         {options.windowTitle, options.actionButtonLabel, options.cancelButtonLabel,
          options.savedFileName, options.message})
        EXPECT_EQ(text[0], 0);
    EXPECT_EQ(options.preferenceKey, 0u);
    EXPECT_EQ(options.popupExtension, nullptr);
    EXPECT_EQ(NavGetDefaultDialogOptions(nullptr), paramErr);
}

TEST_F(Navigation, ChosenApplicationComesBackAsFSRefSelection)
{
    const std::string app = recording_.Sandbox().WriteDesktopEntry(
        Scope::systemData, "viewer.desktop", zptest::ApplicationEntry("Viewer", "/bin/true %f"));
    recording_.QueueChooserAnswer(app);
    NavDialogOptions options = ApplicationChooserOptions();
    NavTypeListHandle types = TypeList(1, {FOUR_CHAR_CODE("APPL")});
    NavReplyRecord reply;
    Poison(&reply, sizeof reply);
    int userData = 0;

    ASSERT_EQ(
        NavGetFile(nullptr, &reply, &options, RecordEvent, nullptr, nullptr, types, &userData),
        noErr);
    EXPECT_TRUE(reply.validRecord);
    long count = -1;
    ASSERT_EQ(AECountItems(&reply.selection, &count), noErr);
    EXPECT_EQ(count, 1);
    FSRef chosen;
    Poison(&chosen, sizeof chosen);
    AEKeyword keyword = 0;
    DescType type = 0;
    Size size = 0;
    ASSERT_EQ(
        AEGetNthPtr(&reply.selection, 1, typeFSRef, &keyword, &type, &chosen, sizeof chosen, &size),
        noErr);
    EXPECT_EQ(type, typeFSRef);
    EXPECT_EQ(size, Size(sizeof(FSRef)));
    EXPECT_EQ(macsys::PosixPathFromFSRef(chosen).value_or("<stale>"), app);
    EXPECT_EQ(NavDisposeReply(&reply), noErr);
    DisposeHandle(reinterpret_cast<Handle>(types));

    // The chooser was asked what the options and the type list say.
    ASSERT_EQ(recording_.records().choosers.size(), 1u);
    const macsys::ChooserRequest& request = recording_.records().choosers[0];
    EXPECT_EQ(request.message, "Choose an application:");
    EXPECT_EQ(request.actionButtonLabel, "Choose");
    EXPECT_EQ(request.cancelButtonLabel, "");
    EXPECT_EQ(request.dialogOptionFlags, 0x1803u);
    EXPECT_EQ(request.fileTypes, (std::vector<OSType>{FOUR_CHAR_CODE("APPL")}));
    EXPECT_EQ(gMessages, (std::vector<NavEventCallbackMessage>{kNavCBStart, kNavCBTerminate}));
    EXPECT_EQ(gUserData, &userData);
}

TEST_F(Navigation, TextsOutsideAsciiReachTheChooserAsUtf8)
{
    recording_.QueueChooserCancel();
    NavDialogOptions options = ApplicationChooserOptions();
    SetPascal(options.message, "Choisir l\x8D"
                               "application \xD0"
                               " ouvrir");  // Mac Roman 0x8D, 0xD0
    NavReplyRecord reply;
    NavGetFile(nullptr, &reply, &options, nullptr, nullptr, nullptr, nullptr, nullptr);
    NavDisposeReply(&reply);
    ASSERT_EQ(recording_.records().choosers.size(), 1u);
    EXPECT_EQ(recording_.records().choosers[0].message, "Choisir l\xc3\xa7"
                                                        "application \xe2\x80\x93 ouvrir");
    EXPECT_TRUE(recording_.records().choosers[0].fileTypes.empty());  // no list: every item
}

struct ChooserOutcome {
    const char* name;
    enum { cancel, nothingQueued, missingItem } answer;
    OSErr expected;
};

void PrintTo(const ChooserOutcome& c, std::ostream* os) { *os << c.name; }

class NavigationOutcome : public Navigation,
                          public ::testing::WithParamInterface<ChooserOutcome> {};

TEST_P(NavigationOutcome, LeavesNoValidRecord)
{
    const ChooserOutcome& c = GetParam();
    if (c.answer == ChooserOutcome::cancel)
        recording_.QueueChooserCancel();
    if (c.answer == ChooserOutcome::missingItem)
        recording_.QueueChooserAnswer(recording_.Sandbox().Root() + "/gone.desktop");
    NavDialogOptions options = ApplicationChooserOptions();
    NavReplyRecord reply;
    Poison(&reply, sizeof reply);
    EXPECT_EQ(
        NavGetFile(nullptr, &reply, &options, RecordEvent, nullptr, nullptr, nullptr, nullptr),
        c.expected);
    EXPECT_FALSE(reply.validRecord);
    EXPECT_EQ(reply.selection.descriptorType, typeNull);
    EXPECT_EQ(reply.selection.dataHandle, nullptr);
    EXPECT_EQ(NavDisposeReply(&reply), noErr);
    EXPECT_EQ(gMessages, (std::vector<NavEventCallbackMessage>{kNavCBStart, kNavCBTerminate}));
}

const ChooserOutcome kOutcomes[] = {
    {"Cancelled", ChooserOutcome::cancel, userCanceledErr},
    {"NoChooserOnTheDesktop", ChooserOutcome::nothingQueued, kNavInvalidSystemConfigErr},
    {"ChosenItemMissing", ChooserOutcome::missingItem, fnfErr},
};

INSTANTIATE_TEST_SUITE_P(Answers, NavigationOutcome, ::testing::ValuesIn(kOutcomes),
                         zptest::CaseName());

// A type list limits what the chooser gives back: an item of no listed type
// is refused (the reply holds nothing, as after a cancel) and the backend is
// told why. 'APPL' is what an application is, not a claimed Finder type.
TEST_F(Navigation, AnItemOfNoListedTypeIsRefused)
{
    auto& sandbox = recording_.Sandbox();
    const std::string tiff = sandbox.WriteFile("items/a.tif", std::string("II*\0\x08\0\0\0", 8));
    const std::string jpeg = sandbox.WriteFile("items/b.jpg", "\xFF\xD8\xFF\xE0");
    const std::string program = sandbox.WriteFile("items/tool", "#!/bin/sh\n", 0755);
    const std::string elf = sandbox.Root() + "/items/true-copy";
    std::filesystem::copy_file("/bin/true", elf);
    const std::string entry =
        sandbox.WriteFile("items/viewer.desktop", zptest::ApplicationEntry("Viewer", "true %f"));
    const OSType kAPPL = FOUR_CHAR_CODE("APPL"), kTIFF = FOUR_CHAR_CODE("TIFF");
    const struct {
        std::vector<OSType> types;
        std::string item;
        const char* why;  // nullptr: chosen
    } cases[] = {
        {{kTIFF}, tiff, nullptr},
        {{kTIFF}, jpeg, "not of a type the chooser offers ('TIFF')"},
        {{kTIFF}, entry, "not of a type the chooser offers ('TIFF')"},
        {{kAPPL}, program, nullptr},
        {{kAPPL}, elf, nullptr},
        {{kAPPL}, entry, nullptr},
        {{kAPPL}, tiff, "not an application: it is neither a desktop entry nor an executable"},
        {{kAPPL, kTIFF}, tiff, nullptr},
        {{kAPPL, kTIFF}, jpeg, "not of a type the chooser offers ('APPL', 'TIFF'): it is neither"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        recording_.ClearRecords();
        recording_.QueueChooserAnswer(c.item);
        NavTypeListHandle types = TypeList(short(c.types.size()), c.types);
        NavReplyRecord reply;
        Poison(&reply, sizeof reply);
        const OSErr err =
            NavGetFile(nullptr, &reply, nullptr, nullptr, nullptr, nullptr, types, nullptr);
        const auto& refusals = recording_.records().refusals;
        if (c.why == nullptr) {
            EXPECT_EQ(err, noErr);
            EXPECT_TRUE(reply.validRecord);
            EXPECT_TRUE(refusals.empty());
        } else {
            EXPECT_EQ(err, userCanceledErr);
            EXPECT_FALSE(reply.validRecord);
            EXPECT_EQ(reply.selection.descriptorType, typeNull);
            ASSERT_EQ(refusals.size(), 1u);
            EXPECT_EQ(refusals[0].path, c.item);
            EXPECT_EQ(refusals[0].why.rfind(c.why, 0), 0u) << refusals[0].why;
        }
        NavDisposeReply(&reply);
        DisposeHandle(reinterpret_cast<Handle>(types));
    }
}

TEST_F(Navigation, BadArgumentsAskNoChooser)
{
    NavReplyRecord reply;
    EXPECT_EQ(NavGetFile(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              paramErr);
    // A type list whose count runs past its handle.
    NavTypeListHandle overrun = TypeList(3, {FOUR_CHAR_CODE("APPL")});
    Poison(&reply, sizeof reply);
    EXPECT_EQ(NavGetFile(nullptr, &reply, nullptr, nullptr, nullptr, nullptr, overrun, nullptr),
              paramErr);
    EXPECT_FALSE(reply.validRecord);
    NavDisposeReply(&reply);
    NavTypeListHandle negative = TypeList(-1, {});
    EXPECT_EQ(NavGetFile(nullptr, &reply, nullptr, nullptr, nullptr, nullptr, negative, nullptr),
              paramErr);
    NavDisposeReply(&reply);
    DisposeHandle(reinterpret_cast<Handle>(overrun));
    DisposeHandle(reinterpret_cast<Handle>(negative));
    EXPECT_TRUE(recording_.records().choosers.empty());
    EXPECT_EQ(NavDisposeReply(nullptr), paramErr);
}

TEST_F(Navigation, NullOptionsMeanTheDefaults)
{
    recording_.QueueChooserCancel();
    NavReplyRecord reply;
    EXPECT_EQ(NavGetFile(nullptr, &reply, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              userCanceledErr);
    NavDisposeReply(&reply);
    ASSERT_EQ(recording_.records().choosers.size(), 1u);
    EXPECT_EQ(recording_.records().choosers[0].dialogOptionFlags, kNavDefaultNavDlogOptions);
}

}  // namespace
