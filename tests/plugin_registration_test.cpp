// What set-up finds of the maker's XTensions, and the callbacks that answer
// without doing anything.
#include <gtest/gtest.h>

#include "support/CaseName.h"
#include "support/LinkedPlugin.h"

using xthost::XTensionPresence;
using zptest::LinkedPluginTest;

namespace {

// One row of the look-up table: the state given to each of two XTensions before start-up, and
// whether start-up should report each as found. The flags are spelled out because presence alone
// is not enough: a loaded XTension that lacks its settings group or callback code counts as not
// found.
struct XTensionCase {
    const char* name;
    XTensionPresence fullRes;
    XTensionPresence dropShadow;
    bool fullResFound;
    bool dropShadowFound;
};

class XTensionLookupTest : public zptest::LinkedPluginTest,
                           public ::testing::WithParamInterface<XTensionCase> {};

TEST_P(XTensionLookupTest, SetsTheFlagsOnlyWhenEveryLookupAnswers)
{
    const XTensionCase& c = GetParam();
    makeHost();
    host().lifecycle().xtensions().set(XTCODE("QPRF"), c.fullRes);
    host().lifecycle().xtensions().set(XTCODE("QFAU"), c.dropShadow);
    std::string error;
    ASSERT_TRUE(startLinked(&error)) << error;
    EXPECT_EQ(bool(G_FULLRESPREVIEWPRESENT), c.fullResFound);
    EXPECT_EQ(bool(G_DROPSHADOWXTPRESENT), c.dropShadowFound);
    EXPECT_EQ(gFullResSettingsFuncHndl != nullptr, c.fullResFound);
    // Whatever the lookups found, the preferences are read.
    EXPECT_EQ(host().log().count("XTOpenNamedFile"), 1u);
}

// Most failures of one XTension are paired with a present other one, which shows that the two
// look-ups do not affect each other: noSettings with present must give false and true.
const XTensionCase kCases[] = {
    {"BothLoaded", XTensionPresence::present, XTensionPresence::present, true, true},
    {"NeitherLoaded", XTensionPresence::absent, XTensionPresence::absent, false, false},
    {"PreviewWithoutSettingsGroup", XTensionPresence::noSettings, XTensionPresence::present, false,
     true},
    {"PreviewWithoutCallbackCode", XTensionPresence::noCallback, XTensionPresence::absent, false,
     false},
    {"ShadowWithoutCallbackCode", XTensionPresence::present, XTensionPresence::noCallback, true,
     false},
    {"ShadowWithoutGroup", XTensionPresence::absent, XTensionPresence::noSettings, false, false},
    // A settings table too short for both operations is not called through.
    {"PreviewWithAShortSettingsTable", XTensionPresence::shortSettings, XTensionPresence::present,
     false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, XTensionLookupTest, ::testing::ValuesIn(kCases),
                         zptest::CaseName());

// A set-up that finds no full-resolution preview XTension keeps no handle
// of the group from a set-up before it, whichever look-up fails.
std::string PresenceName(const ::testing::TestParamInfo<XTensionPresence>& p)
{
    // There is no default case, so a compiler that warns of unhandled enumerators can point at a
    // new one.
    switch (p.param) {
    case XTensionPresence::absent: return "Absent";
    case XTensionPresence::present: return "Present";
    case XTensionPresence::noSettings: return "NoSettings";
    case XTensionPresence::noCallback: return "NoCallback";
    case XTensionPresence::shortSettings: return "ShortSettings";
    }
    return "Unknown";
}

class StaleFullResHandleTest : public zptest::LinkedPluginTest,
                               public ::testing::WithParamInterface<XTensionPresence> {};

TEST_P(StaleFullResHandleTest, IsClearedWhenTheLookUpFails)
{
    makeHost();
    host().lifecycle().xtensions().set(XTCODE("QPRF"), XTensionPresence::present);
    ASSERT_TRUE(startLinked());
    ASSERT_NE(gFullResSettingsFuncHndl, nullptr);

    makeHost();
    host().lifecycle().xtensions().set(XTCODE("QPRF"), GetParam());
    ASSERT_TRUE(startLinked());
    EXPECT_FALSE(G_FULLRESPREVIEWPRESENT);
    EXPECT_EQ(gFullResSettingsFuncHndl, nullptr);
}

// The present state is left out, since with it the second set-up would rightly find the group and
// set the handle.
INSTANTIATE_TEST_SUITE_P(Presence, StaleFullResHandleTest,
                         ::testing::Values(XTensionPresence::absent, XTensionPresence::noCallback,
                                           XTensionPresence::noSettings,
                                           XTensionPresence::shortSettings),
                         PresenceName);

TEST_F(LinkedPluginTest, LanguageChangeAnswersZeroAndChangesNothing)
{
    ASSERT_TRUE(startLinked());
    size_t calls = host().log().total();
    xtsetlanguagerec record = {sizeof record, 3};
    EXPECT_EQ(host().lifecycle().invoke(kXTSetLanguageCallback, &record), 0u);
    EXPECT_EQ(host().log().total(), calls);
}

TEST_F(LinkedPluginTest, ResourcesAttachUnderTheBundleIdentifier)
{
    makeHost(zptest::WithCallRecord());
    ASSERT_TRUE(startLinked());
    EXPECT_NE(G_ResSpecRef, 0u);
    EXPECT_EQ(host().services().resources().files(G_ResSpecRef),
              (std::vector<std::string>{"Master.strings", "ZorvanePro4.nib"}));
    EXPECT_EQ(host().log().details("XTNewBundleResSpec"),
              std::vector<std::string>{"org.xthost.xtension.Tolme Zorvane Pro 4.5.Bundle -> 0"});
}

}  // namespace
