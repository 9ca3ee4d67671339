// The preferences record and its file.
#include <gtest/gtest.h>

#include <platform/FaultInjection.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/mount.h>

#include "apps/Preferences.h"
#include "support/CaseName.h"
#include "support/LinkedPlugin.h"
#include "support/PrefsFixture.h"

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
    EXPECT_EQ(host().services().reportedErrors(), std::vector<OSErr>{-43});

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

    // Each build writes its own byte order: the creator code of an Intel
    // build's file reads backwards.
    ASSERT_EQ(saved.size(), kImageSize);
    const bool little = std::endian::native == std::endian::little;
    EXPECT_EQ(saved.substr(74, 4), little ? "RTNP" : "PNTR");
    EXPECT_EQ(saved.substr(70, 4), little ? "LPPA" : "APPL");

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
    SInt32 units = 5;
    UInt8 firstNameLength = 0;  // of list entry 0
};

class IgnoredPrefsFileTest : public PreferencesTest,
                             public ::testing::WithParamInterface<IgnoredFileCase> {};

TEST_P(IgnoredPrefsFileTest, DefaultsStayAndTheFileIsUntouched)
{
    UserPrefs prefs;
    std::memset(&prefs, 0, sizeof prefs);
    prefs.dimensionUnits = GetParam().units;
    prefs.postAppCount = GetParam().count;
    prefs.postAppList[0].name[0] = GetParam().firstNameLength;
    std::string bytes = Image(prefs);
    bytes.resize(GetParam().size, '\x07');
    makeHost();
    writePrefsFile(bytes);

    ASSERT_TRUE(startLinked());
    EXPECT_EQ(G_USERPREFS.postAppCount, 0);
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 0);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), bytes);
    EXPECT_TRUE(host().services().reportedErrors().empty());
}

const IgnoredFileCase kIgnored[] = {
    {"OneByteShort", kImageSize - 1, 1},
    {"OneByteLong", kImageSize + 1, 1},
    {"Empty", 0, 0},
    {"CountAboveThirty", kImageSize, 31},
    {"NegativeCount", kImageSize, -1},
    // A count of the other byte order (3) beside units of this one: neither
    // order's record.
    {"CountOfTheOtherByteOrderOnly", kImageSize, 0x0300},
    // Units that select no row of the pop-up (0, 2 to 6) in either order.
    {"UnitsOnTheSeparator", kImageSize, 0, 1},
    {"UnitsPastTheLastRow", kImageSize, 0, 7},
    {"NegativeUnits", kImageSize, 0, -1},
    // A name longer than a Str63 holds would be read past its entry.
    {"NameOverrunsItsEntry", kImageSize, 1, 0, 64},
};

INSTANTIATE_TEST_SUITE_P(Cases, IgnoredPrefsFileTest, ::testing::ValuesIn(kIgnored),
                         zptest::CaseName());

// A file of the record's length that is no record: nothing of it is written
// over until the user changes a setting, then the save writes the record.
TEST_F(PreferencesTest, ADamagedFileIsKeptUntilTheUserChangesASetting)
{
    UserPrefs prefs;
    std::memset(&prefs, 0xA5, sizeof prefs);  // count and units far out in both orders
    const std::string damaged = Image(prefs);
    makeHost();
    writePrefsFile(damaged);
    ASSERT_TRUE(startLinked());
    EXPECT_EQ(G_USERPREFS.postAppCount, 0);
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 0);

    G_USERPREFS.openWithApp = Spec("Viewer", 100);  // each picture's own application
    EXPECT_EQ(SavePreferences(), noErr);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), damaged);

    G_USERPREFS.dimensionUnits = 3;
    NoteUserPrefsChange();
    EXPECT_EQ(SavePreferences(), noErr);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), Image(G_USERPREFS));
    GetPreferences();
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 3);
}

// Both byte orders' builds share the file: one of the other order is read
// as it was written (the fixture the other order's build writes), and the
// next save writes it in this build's order.
TEST_F(PreferencesTest, AFileOfTheOtherByteOrderIsReadAsWritten)
{
    makeHost();
    writePrefsFile(zptest::ReadFile(zptest::OtherOrderFixture()));
    ASSERT_TRUE(startLinked());
    EXPECT_EQ(Image(G_USERPREFS), zptest::RecordImage(zptest::FixtureRecord()));
    EXPECT_EQ(SavePreferences(), noErr);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), zptest::ReadFile(zptest::OwnOrderFixture()));
}

// With an empty list the count reads the same in both orders; the units
// tell the order.
TEST_F(PreferencesTest, UnitsOfTheOtherByteOrderAreReadAsWritten)
{
    UserPrefs prefs;
    std::memset(&prefs, 0, sizeof prefs);
    prefs.dimensionUnits = 0x05000000;  // 5, its bytes in the other order
    makeHost();
    writePrefsFile(Image(prefs));
    ASSERT_TRUE(startLinked());
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 5);
    EXPECT_EQ(G_USERPREFS.postAppCount, 0);
}

TEST_F(PreferencesTest, CountOfThirtyIsRead)
{
    UserPrefs prefs;
    std::memset(&prefs, 0, sizeof prefs);
    // Thirty applications of thirty names (the list keeps no two of a name).
    for (int i = 0; i < 30; ++i) {
        const std::string name = "App " + std::to_string(i);
        prefs.postAppList[i].name[0] = static_cast<unsigned char>(name.size());
        std::memcpy(prefs.postAppList[i].name + 1, name.data(), name.size());
    }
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

// ---------------------------------------------------------------------------
// Failures while loading and saving: a failed load is never saved over, a
// failed save leaves the previous file exactly as it was and says so.

// A record unlike the defaults and unlike the one a test saves.
UserPrefs StoredRecord()
{
    UserPrefs prefs;
    std::memset(&prefs, 0, sizeof prefs);
    prefs.postAppList[0] = Spec("Viewer", 100);
    prefs.postAppList[1] = Spec("Painter", 101);
    prefs.postAppCount = 2;
    prefs.dimensionUnits = 4;
    prefs.openWithApp = Spec("Painter", 101);
    return prefs;
}

class PreferencesFaultTest : public PreferencesTest {
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        macsys::ResetFaultInjection();
        forksAtStart_ = macsys::OpenForkCount();
    }
    void TearDown() override
    {
        macsys::ResetFaultInjection();
        PreferencesTest::TearDown();
    }

    // Names of the files in the host's folder, so a stray copy shows.
    std::vector<std::string> folderNames()
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(namedFilesFolder(), ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Nothing of a failed or finished call stays open or alive.
    void expectNothingLeft(const std::string& where)
    {
        EXPECT_EQ(macsys::OpenForkCount(), forksAtStart_) << where;
        EXPECT_EQ(host().services().namedFiles().openCount(), 0u) << where;
        EXPECT_EQ(host().services().strings().live(), 0u) << where;
    }

    long forksAtStart_ = 0;
};

// What fails where: one failure point by call, once or from then on.
struct FaultCase {
    const char* name;
    macsys::Call call;
    bool persistent;
};

// The host opens the file for reading and writing on a fork in memory, so
// the load's calls are the fork's.
const FaultCase kLoadFaults[] = {
    {"OpenOnce", macsys::Call::FSOpenFork, false},
    {"LengthOnce", macsys::Call::GetEOF, false},
    {"ReadOnce", macsys::Call::FSRead, false},
    {"ReadFromThenOn", macsys::Call::FSRead, true},
};

class FailedLoadTest : public PreferencesFaultTest,
                       public ::testing::WithParamInterface<FaultCase> {};

// The defaults are used for the run, and the close of the window does not
// write them over the user's file.
TEST_P(FailedLoadTest, KeepsTheDefaultsAndIsNotSavedOver)
{
    std::string stored = Image(StoredRecord());
    makeHost();
    writePrefsFile(stored);
    macsys::ArmFault(GetParam().call, 1, ioErr, GetParam().persistent);
    ASSERT_TRUE(startLinked());
    ASSERT_GT(macsys::FaultsInjected(), 0);
    macsys::DisarmFault();
    EXPECT_EQ(G_USERPREFS.postAppCount, 0);
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 0);
    EXPECT_NE(G_PREFSLOADERROR, noErr);

    G_USERPREFS.dimensionUnits = 2;
    EXPECT_NE(SavePreferences(), noErr);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), stored);
    expectNothingLeft(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedLoadTest, ::testing::ValuesIn(kLoadFaults),
                         zptest::CaseName());

const FaultCase kSaveFaults[] = {
    {"OpenOnce", macsys::Call::FSOpenFork, false},
    {"OpenFromThenOn", macsys::Call::FSOpenFork, true},
    {"PositionOnce", macsys::Call::SetFPos, false},
    {"WriteOnce", macsys::Call::FSWrite, false},
    {"LengthOnce", macsys::Call::SetEOF, false},
    {"CloseOnce", macsys::Call::FSClose, false},
};

class FailedSaveTest : public PreferencesFaultTest,
                       public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailedSaveTest, AnswersTheErrorAndLeavesTheFileAsItWas)
{
    std::string stored = Image(StoredRecord());
    makeHost();
    writePrefsFile(stored);
    ASSERT_TRUE(startLinked());
    std::vector<std::string> before = folderNames();
    G_USERPREFS.dimensionUnits = 6;
    G_USERPREFS.postAppCount = 1;
    // The first open fails at the first try; the save then opens again.
    macsys::ArmFault(GetParam().call, 1, ioErr, GetParam().persistent);
    OSErr err = SavePreferences();
    bool injected = macsys::FaultsInjected() > 0;
    macsys::DisarmFault();
    ASSERT_TRUE(injected);
    if (GetParam().call == macsys::Call::FSOpenFork && !GetParam().persistent) {
        // A single failed open is retried, and the retry saves.
        EXPECT_EQ(err, noErr);
        EXPECT_EQ(zptest::ReadFile(prefsPath()), Image(G_USERPREFS));
    } else {
        EXPECT_NE(err, noErr);
        EXPECT_EQ(zptest::ReadFile(prefsPath()), stored);
    }
    EXPECT_EQ(folderNames(), before) << "a copy was left beside the file";
    expectNothingLeft(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSaveTest, ::testing::ValuesIn(kSaveFaults),
                         zptest::CaseName());

// Every File Manager and Memory Manager call of a load and of a save fails
// in turn, once and from then on, in the manner of SQLite's fault tests:
// each run ends with the right record or with the failure said, nothing
// open or alive, and the file either the new record or the old one.
class PreferencesSweepTest : public PreferencesFaultTest,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(PreferencesSweepTest, LoadEndsReadOrRefusesToSaveOver)
{
    const bool persistent = GetParam();
    UserPrefs record = StoredRecord();
    std::string stored = Image(record);
    makeHost();
    ASSERT_TRUE(startLinked());
    long handles = macsys::LiveHandleCount();
    long points = 0;
    for (long n = 1; n < 200; ++n) {
        writePrefsFile(stored);
        std::memset(&G_USERPREFS, 0x5A, sizeof G_USERPREFS);
        macsys::ArmFault(macsys::kAnyCall, n, ioErr, persistent);
        GetPreferences();
        bool hit = macsys::FaultsInjected() > 0;
        macsys::DisarmFault();
        std::string where = "load, call " + std::to_string(n);
        bool loaded = Image(G_USERPREFS) == stored;
        if (!hit) {
            EXPECT_TRUE(loaded) << where;
            break;
        }
        ++points;
        if (!loaded) {
            // A failure is never taken for a record or for a first run.
            EXPECT_NE(G_PREFSLOADERROR, noErr) << where;
            EXPECT_EQ(G_USERPREFS.postAppCount, 0) << where;
            EXPECT_EQ(G_USERPREFS.dimensionUnits, 0) << where;
        }
        G_USERPREFS.dimensionUnits = 3;
        OSErr saved = SavePreferences();
        if (loaded) {
            EXPECT_EQ(saved, noErr) << where;
            EXPECT_EQ(zptest::ReadFile(prefsPath()), Image(G_USERPREFS)) << where;
        } else {
            EXPECT_NE(saved, noErr) << where;
            EXPECT_EQ(zptest::ReadFile(prefsPath()), stored) << where;
        }
        EXPECT_EQ(macsys::LiveHandleCount(), handles) << where;
        expectNothingLeft(where);
    }
    EXPECT_GE(points, 4) << "the load's open, length, read and close can each fail";
    RecordProperty("failure_points", int(points));
}

TEST_P(PreferencesSweepTest, SaveEndsWrittenOrFailedWithTheFileIntact)
{
    const bool persistent = GetParam();
    std::string stored = Image(StoredRecord());
    for (bool fileExists : {true, false}) {
        makeHost();
        if (fileExists)
            writePrefsFile(stored);
        ASSERT_TRUE(startLinked());
        std::filesystem::create_directories(namedFilesFolder());
        long handles = macsys::LiveHandleCount();
        long points = 0;
        for (long n = 1; n < 200; ++n) {
            std::error_code ec;
            std::filesystem::remove(prefsPath(), ec);
            if (fileExists)
                writePrefsFile(stored);
            G_USERPREFS.dimensionUnits = 5;
            G_USERPREFS.postAppCount = 1;
            macsys::ArmFault(macsys::kAnyCall, n, ioErr, persistent);
            OSErr err = SavePreferences();
            bool hit = macsys::FaultsInjected() > 0;
            macsys::DisarmFault();
            std::string where = std::string(fileExists ? "save over a file" : "first save") +
                                ", call " + std::to_string(n);
            std::string now = zptest::ReadFile(prefsPath());
            if (err == noErr) {
                EXPECT_EQ(now, Image(G_USERPREFS)) << where;
            } else if (fileExists) {
                EXPECT_EQ(now, stored) << where;
            } else {
                // No record was there: at most the empty file the save
                // created, which the next load ignores.
                EXPECT_TRUE(now.empty()) << where;
            }
            std::vector<std::string> names = folderNames();
            EXPECT_LE(names.size(), 1u) << where << ": a copy was left beside the file";
            EXPECT_EQ(macsys::LiveHandleCount(), handles) << where;
            expectNothingLeft(where);
            if (!hit) {
                EXPECT_EQ(err, noErr) << where;
                break;
            }
            ++points;
        }
        EXPECT_GE(points, 5) << (fileExists ? "save over a file" : "first save");
        RecordProperty(fileExists ? "failure_points_over_a_file" : "failure_points_first_save",
                       int(points));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, PreferencesSweepTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "FromThenOn" : "Once"; });

// A real full disk: a small tmpfs holds the host's folder. A save that
// cannot be written fails, leaves the previous record or no record, and a
// save with room again succeeds.
class FullDiskTest : public PreferencesFaultTest {
protected:
    void SetUp() override
    {
        PreferencesFaultTest::SetUp();
        disk_ = temp().path() / "disk";
        std::filesystem::create_directories(disk_);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") !=
            0)
            GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                         << "): needs root and a mount namespace that allows it";
        mounted_ = true;
    }
    void TearDown() override
    {
        PreferencesFaultTest::TearDown();
        if (mounted_)
            ::umount2(disk_.c_str(), MNT_DETACH);
    }

    // Fills what is left of the disk.
    void fillDisk()
    {
        std::ofstream filler(disk_ / "filler", std::ios::binary | std::ios::app);
        std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
        std::filesystem::path small = disk_ / "filler-tail";
        for (std::ofstream tail(small, std::ios::binary); tail.put('t') && tail.flush();) {
        }
    }
    void freeDisk()
    {
        std::filesystem::remove(disk_ / "filler");
        std::filesystem::remove(disk_ / "filler-tail");
    }

    std::filesystem::path disk_;
    bool mounted_ = false;
};

TEST_F(FullDiskTest, FirstSaveFailsWithoutLeavingARecordOfZeros)
{
    xthost::HostOptions options;
    options.configHome = disk_;
    makeHost(options);
    ASSERT_TRUE(startLinked());
    std::filesystem::create_directories(namedFilesFolder());
    G_USERPREFS.dimensionUnits = 3;
    fillDisk();
    EXPECT_EQ(SavePreferences(), dskFulErr);
    EXPECT_TRUE(zptest::ReadFile(prefsPath()).empty());
    EXPECT_EQ(folderNames().size(), 1u) << "only the empty file the save created";

    freeDisk();
    EXPECT_EQ(SavePreferences(), noErr);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), Image(G_USERPREFS));
    expectNothingLeft("full disk");
}

TEST_F(FullDiskTest, SaveOverARecordFailsAndKeepsIt)
{
    xthost::HostOptions options;
    options.configHome = disk_;
    makeHost(options);
    std::string stored = Image(StoredRecord());
    writePrefsFile(stored);
    ASSERT_TRUE(startLinked());
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 4) << "the load needs no room";
    G_USERPREFS.dimensionUnits = 6;
    fillDisk();
    EXPECT_NE(SavePreferences(), noErr);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), stored);
    EXPECT_EQ(folderNames(), std::vector<std::string>{kFileName});

    // The next run still reads the old record, and with room the save
    // goes through.
    GetPreferences();
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 4);
    freeDisk();
    G_USERPREFS.dimensionUnits = 6;
    EXPECT_EQ(SavePreferences(), noErr);
    EXPECT_EQ(G_USERPREFS.dimensionUnits, 6);
    EXPECT_EQ(zptest::ReadFile(prefsPath()), Image(G_USERPREFS));
    expectNothingLeft("full disk");
}

}  // namespace
