// The preferences record and its file.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/Preferences.h"
#include "support/LinkedPlugin.h"

namespace {

constexpr size_t kImageSize = 2296;
const char kFileName[] = "Tolme Zorvane Pro Preferences";

FSSpec Spec(const char* name, SInt32 parID)
{
    FSSpec spec;
    std::memset(&spec, 0, sizeof spec);
    spec.vRefNum = -100;
    spec.parID = parID;
    spec.name[0] = static_cast<unsigned char>(std::strlen(name));
    std::memcpy(spec.name + 1, name, spec.name[0]);
    return spec;
}

class PreferencesTest : public zptest::LinkedPluginTest {
protected:
    std::filesystem::path prefsPath() { return namedFilesFolder() / kFileName; }

    void writePrefsFile(const std::string& bytes)
    {
        std::filesystem::create_directories(namedFilesFolder());
        temp().write(std::filesystem::relative(prefsPath(), temp().path()).string(), bytes);
    }

    static std::string Image(const UserPrefs& prefs)
    {
        return std::string(reinterpret_cast<const char*>(&prefs), sizeof prefs);
    }
};

TEST_F(PreferencesTest, FirstRunKeepsTheDefaultsAndTheFirstSaveCreatesTheFile)
{
    makeHost();
    ASSERT_TRUE(startLinked());
    EXPECT_EQ(G_USERPREFS.postAppCount, 0);
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 0);
    EXPECT_FALSE(std::filesystem::exists(prefsPath()));
    // The failed open went to the host's error reporting, nothing else.
    EXPECT_EQ(host().reportedErrors(), std::vector<OSErr>{-43});

    EXPECT_EQ(SavePreferences(), noErr);
    EXPECT_EQ(std::filesystem::file_size(prefsPath()), kImageSize);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), Image(G_USERPREFS));
}

TEST_F(PreferencesTest, ThreePickedApplicationsReloadInOrder)
{
    makeHost();
    ASSERT_TRUE(startLinked());
    const char* names[] = {"Viewer", "Painter", "Editor"};
    for (int i = 0; i < 3; ++i)
        G_USERPREFS.postAppList[i] = Spec(names[i], 100 + i);
    G_USERPREFS.postAppCount = 3;
    G_USERPREFS.dimensionUnits = 4;
    G_USERPREFS.openWithApp = Spec("Painter", 101);
    G_USERPREFS.openWithAppInfo.fdType = FOUR_CHAR_CODE("APPL");
    G_USERPREFS.openWithAppInfo.fdCreator = FOUR_CHAR_CODE("PNTR");
    ASSERT_EQ(SavePreferences(), noErr);
    std::string saved = zptest::ReadFile(prefsPath());

    // The creator code of an Intel build's file reads backwards.
    ASSERT_EQ(saved.size(), kImageSize);
    EXPECT_EQ(saved.substr(74, 4), "RTNP");
    EXPECT_EQ(saved.substr(70, 4), "LPPA");

    std::memset(&G_USERPREFS, 0, sizeof G_USERPREFS);
    GetPreferences();
    EXPECT_EQ(G_USERPREFS.postAppCount, 3);
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SInt32{G_USERPREFS.postAppList[i].parID}, 100 + i);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(G_USERPREFS.postAppList[i].name + 1),
                              G_USERPREFS.postAppList[i].name[0]),
                  names[i]);
    }
    EXPECT_EQ(Image(G_USERPREFS), saved);
}

// A file that is not a record of this build is ignored at load: the
// defaults stay and the file is left as it is.
struct IgnoredFileCase {
    const char* name;
    size_t size;
    SInt16 count;
};

class IgnoredPrefsFileTest : public PreferencesTest,
                             public ::testing::WithParamInterface<IgnoredFileCase> {};

TEST_P(IgnoredPrefsFileTest, DefaultsStayAndTheFileIsUntouched)
{
    UserPrefs prefs;
    std::memset(&prefs, 0, sizeof prefs);
    prefs.dimensionUnits = 5;
    prefs.postAppCount = GetParam().count;
    std::string bytes = Image(prefs);
    bytes.resize(GetParam().size, '\x07');
    makeHost();
    writePrefsFile(bytes);

    ASSERT_TRUE(startLinked());
    EXPECT_EQ(G_USERPREFS.postAppCount, 0);
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 0);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), bytes);
    EXPECT_TRUE(host().reportedErrors().empty());
}

const IgnoredFileCase kIgnored[] = {
    {"OneByteShort", kImageSize - 1, 1},
    {"OneByteLong", kImageSize + 1, 1},
    {"Empty", 0, 0},
    {"CountAboveThirty", kImageSize, 31},
    {"NegativeCount", kImageSize, -1},
    // 3 written by a build of the other byte order.
    {"CountOfTheOtherByteOrder", kImageSize, 0x0300},
};

INSTANTIATE_TEST_SUITE_P(Cases, IgnoredPrefsFileTest, ::testing::ValuesIn(kIgnored),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PreferencesTest, CountOfThirtyIsRead)
{
    UserPrefs prefs;
    std::memset(&prefs, 0, sizeof prefs);
    prefs.postAppCount = 30;
    makeHost();
    writePrefsFile(Image(prefs));
    ASSERT_TRUE(startLinked());
    EXPECT_EQ(G_USERPREFS.postAppCount, 30);
}

TEST_F(PreferencesTest, SavingOverALongerFileLeavesExactlyTheRecord)
{
    makeHost();
    writePrefsFile(std::string(kImageSize + 500, 'z'));
    ASSERT_TRUE(startLinked());
    G_USERPREFS.dimensionUnits = 3;
    ASSERT_EQ(SavePreferences(), noErr);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), Image(G_USERPREFS));
    G_USERPREFS.dimensionUnits = 0;
    GetPreferences();
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 3);
}

TEST_F(PreferencesTest, DefaultsClearOnlyTheCountAndTheUnits)
{
    G_USERPREFS.openWithApp = Spec("Keep", 7);
    G_USERPREFS.postAppCount = 2;
    G_USERPREFS.dimensionUnits = 6;
    G_USERPREFS.prefsReserved[7] = 9;
    LoadDefaultUserPrefs();
    EXPECT_EQ(SInt32{G_USERPREFS.openWithApp.parID}, 7);
    EXPECT_EQ(G_USERPREFS.postAppCount, 0);
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 0);
    EXPECT_EQ(G_USERPREFS.prefsReserved[7], 0);
}

TEST_F(PreferencesTest, ClosingMinusOneDoesNothing)
{
    makeHost();
    ASSERT_TRUE(startLinked());
    size_t calls = host().log().total();
    EXPECT_EQ(ClosePrefsFile(-1), noErr);
    EXPECT_EQ(host().log().total(), calls);
}

TEST_F(PreferencesTest, SaveIsAbandonedWhenTheFileCannotBeMade)
{
    makeHost();
    // The host's folder is a file, so nothing can be created in it.
    temp().write("config/xthost/XTension Files", "not a folder");
    ASSERT_TRUE(startLinked());
    G_USERPREFS.dimensionUnits = 2;
    EXPECT_NE(SavePreferences(), noErr);
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 2);
}

}  // namespace
