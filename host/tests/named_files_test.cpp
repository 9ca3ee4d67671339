// Files the host opens by name for a plug-in: a file opened for writing is
// replaced only when every write through its fork succeeded.
#include <gtest/gtest.h>

#include <platform/FaultInjection.h>
#include <platform/PosixFiles.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/NamedFiles.h"
#include "support/CaseName.h"
#include "support/FileEdits.h"
#include "support/TempDir.h"

namespace {

const char kName[] = "Settings";

class NamedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        macsys::ResetFaultInjection();
        forks_ = macsys::OpenForkCount();
        files_.setFolder(temp_.path() / "named");
        std::filesystem::create_directories(files_.folder());
    }
    void TearDown() override
    {
        macsys::ResetFaultInjection();
        EXPECT_EQ(files_.openCount(), 0u);
        EXPECT_EQ(macsys::OpenForkCount(), forks_) << "forks left open";
    }

    std::filesystem::path file() const { return files_.folder() / kName; }
    void store(const std::string& bytes) const
    {
        temp_.write("named/" + std::string(kName), bytes);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(files_.folder()))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    }
    FSIORefNum openForWriting()
    {
        FSIORefNum ref = 0;
        EXPECT_EQ(files_.open(kName, fsRdWrPerm, &ref), noErr);
        return ref;
    }

    zptest::TempDir temp_;
    xthost::NamedFiles files_;
    long forks_ = 0;
};

TEST_F(NamedFilesTest, CompleteWritesReplaceTheFileAtClose)
{
    store("old contents");
    FSIORefNum ref = openForWriting();
    // Reads see the file as it was.
    char head[3] = {};
    long count = 3;
    ASSERT_EQ(FSRead(ref, &count, head), noErr);
    EXPECT_EQ(std::string(head, 3), "old");
    ASSERT_EQ(SetFPos(ref, fsFromStart, 0), noErr);
    long written = 3;
    ASSERT_EQ(FSWrite(ref, &written, "new"), noErr);
    ASSERT_EQ(SetEOF(ref, 3), noErr);
    // Until the close the file is untouched.
    EXPECT_EQ(zptest::ReadFile(file()), "old contents");
    EXPECT_EQ(files_.close(ref), noErr);
    EXPECT_EQ(zptest::ReadFile(file()), "new");
    EXPECT_EQ(names(), std::vector<std::string>{kName});
}

// A named file that was a link is a file of its own after a replacement;
// the paths the File Manager keeps resolved (a window message is under way)
// are forgotten, so the next look finds the new file, not the link's target.
TEST_F(NamedFilesTest, AReplacementOfALinkIsSeenWithinAResolvedPathScope)
{
    const std::filesystem::path elsewhere = temp_.write("elsewhere", "old contents");
    std::filesystem::create_symlink(elsewhere, file());
    auto resolved = [&] {
        FSRef ref;
        EXPECT_EQ(macsys::FSRefFromPosixPath(file(), &ref), noErr);
        return macsys::PosixPathFromFSRef(ref).value_or("");
    };
    macsys::ResolvedPathScope oneMessage;
    EXPECT_EQ(resolved(), std::filesystem::canonical(elsewhere).string());
    FSIORefNum ref = openForWriting();
    long written = 3;
    ASSERT_EQ(FSWrite(ref, &written, "new"), noErr);
    ASSERT_EQ(SetEOF(ref, 3), noErr);
    EXPECT_EQ(files_.close(ref), noErr);
    ASSERT_FALSE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(resolved(), std::filesystem::canonical(file()).string());
    EXPECT_EQ(zptest::ReadFile(elsewhere), "old contents");
}

// A scratch folder's files are replaced the same way, only without the
// syncs (xthost inspect throws its folder away).
TEST_F(NamedFilesTest, AScratchFolderIsReplacedTheSameWay)
{
    files_.setDurable(false);
    store("old");
    FSIORefNum ref = openForWriting();
    long written = 5;
    ASSERT_EQ(FSWrite(ref, &written, "newer"), noErr);
    EXPECT_EQ(zptest::ReadFile(file()), "old");
    EXPECT_EQ(files_.close(ref), noErr);
    EXPECT_EQ(zptest::ReadFile(file()), "newer");
    EXPECT_EQ(names(), std::vector<std::string>{kName});
}

TEST_F(NamedFilesTest, AnOpenWithoutWritesLeavesTheFileAndNoCopy)
{
    store("kept");
    auto inode = [&] { return std::filesystem::hard_link_count(file()); };
    FSIORefNum ref = openForWriting();
    EXPECT_EQ(files_.close(ref), noErr);
    EXPECT_EQ(zptest::ReadFile(file()), "kept");
    EXPECT_EQ(inode(), 1u);
    EXPECT_EQ(names(), std::vector<std::string>{kName});
}

// Writing the bytes the file holds already makes no file beside it and
// neither syncs nor renames: the file stays the same file (its inode), and
// no copy is left.
TEST_F(NamedFilesTest, ASaveOfTheSameBytesLeavesTheFileInPlace)
{
    store("same bytes");
    auto inode = [&] {
        struct stat status {};
        EXPECT_EQ(::stat(file().c_str(), &status), 0);
        return status.st_ino;
    };
    const ino_t before = inode();
    FSIORefNum ref = openForWriting();
    long written = 10;
    ASSERT_EQ(FSWrite(ref, &written, "same bytes"), noErr);
    // The writes wait in memory: nothing is made beside the file.
    EXPECT_EQ(names(), std::vector<std::string>{kName});
    EXPECT_EQ(files_.close(ref), noErr);
    EXPECT_EQ(zptest::ReadFile(file()), "same bytes");
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(names(), std::vector<std::string>{kName});
    // One byte different, even at the same length, replaces it.
    ref = openForWriting();
    written = 10;
    ASSERT_EQ(FSWrite(ref, &written, "same byteS"), noErr);
    EXPECT_EQ(files_.close(ref), noErr);
    EXPECT_EQ(zptest::ReadFile(file()), "same byteS");
    EXPECT_NE(inode(), before);
}

// A failure of any change through the fork throws the copy away: the file
// keeps its old bytes, and the close says why.
struct FailedChange {
    const char* name;
    macsys::Call call;
    long nth;  // which call of it fails
};

class FailedChangeTest : public NamedFilesTest,
                         public ::testing::WithParamInterface<FailedChange> {};

TEST_P(FailedChangeTest, LeavesTheOldFileAndAnswersTheError)
{
    store(std::string(100, 'o'));
    FSIORefNum ref = openForWriting();
    macsys::ArmFault(GetParam().call, GetParam().nth, dskFulErr, false);
    long count = 10;
    OSErr first = FSWrite(ref, &count, "0123456789");
    count = 10;
    OSErr second = FSWrite(ref, &count, "abcdefghij");
    OSErr eof = SetEOF(ref, 20);
    EXPECT_EQ(files_.close(ref), dskFulErr);
    EXPECT_EQ(macsys::FaultsInjected(), 1);
    EXPECT_EQ(int(first != noErr) + int(second != noErr) + int(eof != noErr),
              GetParam().call == macsys::Call::FSClose ? 0 : 1);
    EXPECT_EQ(zptest::ReadFile(file()), std::string(100, 'o'));
    EXPECT_EQ(names(), std::vector<std::string>{kName});
}

const FailedChange kFailedChanges[] = {
    {"FirstWrite", macsys::Call::FSWrite, 1},
    {"SecondWrite", macsys::Call::FSWrite, 2},
    {"Length", macsys::Call::SetEOF, 1},
    {"Close", macsys::Call::FSClose, 1},
};

INSTANTIATE_TEST_SUITE_P(Faults, FailedChangeTest, ::testing::ValuesIn(kFailedChanges),
                         zptest::CaseName());

// Each call of the open can fail; the error comes back, nothing stays open
// and no copy is left. A failed FSGetDataForkName leaves no fork name to
// open with. A save's fork is a memory fork, opened by the one call.
struct FailedOpen {
    SInt8 permission;
    macsys::Call call;
};

class FailedOpenTest : public NamedFilesTest, public ::testing::WithParamInterface<FailedOpen> {};

TEST_P(FailedOpenTest, AnswersTheErrorAndOpensNothing)
{
    store("data");
    macsys::ArmFault(GetParam().call, 1, ioErr, false);
    FSIORefNum ref = -7;
    EXPECT_EQ(files_.open(kName, GetParam().permission, &ref), ioErr);
    EXPECT_EQ(ref, -7);
    EXPECT_EQ(macsys::CallCount(macsys::Call::FSOpenFork),
              GetParam().call == macsys::Call::FSOpenFork ? 1 : 0);
    EXPECT_EQ(names(), std::vector<std::string>{kName});
    macsys::DisarmFault();
    ref = -7;
    EXPECT_EQ(files_.open(kName, GetParam().permission, &ref), noErr);
    EXPECT_EQ(files_.close(ref), noErr);
}

INSTANTIATE_TEST_SUITE_P(Calls, FailedOpenTest,
                         ::testing::Values(FailedOpen{fsRdPerm, macsys::Call::FSPathMakeRef},
                                           FailedOpen{fsRdPerm, macsys::Call::FSGetDataForkName},
                                           FailedOpen{fsRdPerm, macsys::Call::FSOpenFork},
                                           FailedOpen{fsRdWrPerm, macsys::Call::FSOpenFork}),
                         [](const auto& p) {
                             return std::string(p.param.permission == fsRdPerm ? "Read" : "Save") +
                                    macsys::CallName(p.param.call);
                         });

// A save after a save: the table remembers the bytes it last read or wrote
// and the file's stamp then, and answers from them only while the file on
// disk still shows that stamp. Another program's change, before the save's
// open or while its fork is open, is seen, and new bytes always replace the
// file.
struct SaveAfterSave {
    const char* name;
    const char* onDisk;    // what another program writes first, or null
    bool whileOpen;        // ... after the save's open instead of before
    const char* written;   // what the save writes
    const char* readBack;  // what the save's fork reads first
    bool sameFile;         // the file is left in place (its inode)
};

class SaveAfterSaveTest : public NamedFilesTest,
                          public ::testing::WithParamInterface<SaveAfterSave> {};

TEST_P(SaveAfterSaveTest, LeavesOrReplacesTheFile)
{
    const SaveAfterSave& c = GetParam();
    auto inode = [&] {
        struct stat status {};
        EXPECT_EQ(::stat(file().c_str(), &status), 0);
        return status.st_ino;
    };
    auto save = [&](const char* bytes, const char* outside, bool whileOpen) {
        if (outside != nullptr && !whileOpen)
            store(outside);
        FSIORefNum ref = openForWriting();
        if (outside != nullptr && whileOpen)
            store(outside);
        char head[4] = {};
        long count = 4;
        EXPECT_EQ(FSRead(ref, &count, head), noErr);
        EXPECT_EQ(SetFPos(ref, fsFromStart, 0), noErr);
        count = long(std::strlen(bytes));
        EXPECT_EQ(FSWrite(ref, &count, bytes), noErr);
        EXPECT_EQ(files_.close(ref), noErr);
        return std::string(head, 4);
    };
    store("old!");
    zptest::WaitPastTimeGranularity();
    EXPECT_EQ(save("old!", nullptr, false), "old!");  // the table now knows the file
    const ino_t before = inode();
    EXPECT_EQ(save(c.written, c.onDisk, c.whileOpen), c.readBack);
    EXPECT_EQ(zptest::ReadFile(file()), c.written);
    EXPECT_EQ(inode() == before, c.sameFile);
    EXPECT_EQ(names(), std::vector<std::string>{kName});
}

const SaveAfterSave kSavesAfterSaves[] = {
    {"SameBytesUnchangedFile", nullptr, false, "old!", "old!", true},
    {"NewBytesUnchangedFile", nullptr, false, "new!", "old!", false},
    {"OldBytesOverAChangedFile", "out!", false, "old!", "out!", false},
    {"TheChangedFilesBytes", "out!", false, "out!", "out!", true},
    {"SameBytesOverAChangeWhileOpen", "out!", true, "old!", "old!", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveAfterSaveTest, ::testing::ValuesIn(kSavesAfterSaves),
                         zptest::CaseName());

TEST_F(NamedFilesTest, OpeningForWritingNeedsTheFile)
{
    FSIORefNum ref = -7;
    EXPECT_EQ(files_.open(kName, fsRdWrPerm, &ref), fnfErr);
    EXPECT_EQ(ref, -7);
    EXPECT_EQ(files_.create(kName), noErr);
    EXPECT_EQ(files_.create(kName), dupFNErr);
    ref = openForWriting();
    long count = 4;
    ASSERT_EQ(FSWrite(ref, &count, "made"), noErr);
    EXPECT_EQ(files_.close(ref), noErr);
    EXPECT_EQ(zptest::ReadFile(file()), "made");
    EXPECT_EQ(files_.close(ref), rfNumErr);
}

TEST_F(NamedFilesTest, TheReplacementKeepsTheFilesPermissions)
{
    store("x");
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    FSIORefNum ref = openForWriting();
    long count = 1;
    ASSERT_EQ(FSWrite(ref, &count, "y"), noErr);
    EXPECT_EQ(files_.close(ref), noErr);
    EXPECT_EQ(std::filesystem::status(file()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(NamedFilesTest, ALockedFileIsNotOpenedForWritingNorReplaced)
{
    store("kept");
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read |
                                             std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
    const auto before = std::filesystem::last_write_time(file());
    struct stat was {};
    ASSERT_EQ(stat(file().c_str(), &was), 0);
    FSIORefNum ref = -7;
    EXPECT_EQ(files_.open(kName, fsRdWrPerm, &ref), permErr);
    EXPECT_EQ(ref, -7);
    EXPECT_EQ(files_.open(kName, fsWrPerm, &ref), permErr);
    // Reading it is as before.
    ASSERT_EQ(files_.open(kName, fsRdPerm, &ref), noErr);
    EXPECT_EQ(files_.close(ref), noErr);
    struct stat now {};
    ASSERT_EQ(stat(file().c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino) << "the file was replaced";
    EXPECT_EQ(std::filesystem::last_write_time(file()), before);
    EXPECT_EQ(zptest::ReadFile(file()), "kept");
    EXPECT_EQ(names(), std::vector<std::string>{kName});
}

TEST_F(NamedFilesTest, StaleCopiesOfASaveThatNeverFinishedAreRemovedAtTheNextSave)
{
    store("old");
    // Appended, not `"." + std::string`: GCC 12 takes that for an
    // overlapping copy (-Wrestrict) when optimising.
    const std::string copy = std::string(".").append(kName).append(".");
    temp_.write("named/" + copy + "Ab12Cd", "left by a killed save");
    temp_.write("named/" + copy + "Ef34Gh", "being written by a live save");
    temp_.write("named/" + copy + "Ij56Kl", "just made by another save");
    temp_.write("named/.Other.Mn78Op", "another file's");
    temp_.write("named/" + copy + "notacopy", "no copy's name");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* name : {"Ab12Cd", "Ef34Gh"})
        std::filesystem::last_write_time(files_.folder() / (copy + name), old);
    std::filesystem::last_write_time(files_.folder() / ".Other.Mn78Op", old);
    std::filesystem::last_write_time(files_.folder() / (copy + "notacopy"), old);
    // A live process has it open (this one).
    const int live = ::open((files_.folder() / (copy + "Ef34Gh")).c_str(), O_RDONLY);
    ASSERT_GE(live, 0);

    FSIORefNum ref = openForWriting();
    long count = 3;
    ASSERT_EQ(FSWrite(ref, &count, "new"), noErr);
    EXPECT_EQ(files_.close(ref), noErr);
    ::close(live);
    EXPECT_EQ(zptest::ReadFile(file()), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{".Other.Mn78Op", copy + "Ef34Gh", copy + "Ij56Kl",
                                                 copy + "notacopy", kName}));
}

TEST(NamedFilesDefaultTest, WithoutHomeTheFolderIsThePasswordDatabasesHome)
{
    const std::string home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = config ? config : "";
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    const std::filesystem::path folder = xthost::NamedFiles::defaultFolder();
    const std::string fromDatabase = macsys::HomeFolder();
    setenv("HOME", home.c_str(), 1);
    if (config)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    const passwd* user = getpwuid(geteuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') {
        EXPECT_EQ(fromDatabase, "");
        EXPECT_TRUE(folder.empty());
    } else {
        EXPECT_EQ(fromDatabase, user->pw_dir);
        EXPECT_EQ(folder, std::filesystem::path(user->pw_dir) / ".config/xthost/XTension Files");
    }
    EXPECT_NE(folder.string().rfind("/tmp/", 0), 0u) << folder;
}

}  // namespace
