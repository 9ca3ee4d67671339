// Files the host opens by name for a plug-in: a file opened for writing is
// replaced only when every write through its fork succeeded.
#include <gtest/gtest.h>

#include <platform/FaultInjection.h>
#include <platform/PosixFiles.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "host/NamedFiles.h"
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
    // With memory to stage the writes in, nothing is made beside the file.
    if (std::filesystem::is_directory("/dev/shm")) {
        EXPECT_EQ(names(), std::vector<std::string>{kName});
    }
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

// The copy of an unchanged save is kept for the next save of the file, but
// never stands in for a file that changed since: the next save reads the
// file as it is now. The table removes it when it goes.
TEST_F(NamedFilesTest, TheNextSaveReadsTheFileAsItIsNow)
{
    const std::string name = "Spare-" + std::to_string(::getpid());
    auto stagedCopies = [&] {
        size_t count = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec))
            count += entry.path().filename().string().rfind(".xthost-" + name + ".", 0) == 0;
        return count;
    };
    auto readThrough = [](FSIORefNum ref) {
        char bytes[4] = {};
        long count = 4;
        EXPECT_EQ(FSRead(ref, &count, bytes), noErr);
        return std::string(bytes, size_t(count));
    };
    {
        xthost::NamedFiles files;
        files.setFolder(files_.folder());
        temp_.write("named/" + name, "one!");
        std::this_thread::sleep_for(std::chrono::milliseconds(80));  // past the times' granularity
        for (const char* stored : {"one!", "two!"}) {
            if (std::string(stored) == "two!")
                temp_.write("named/" + name, stored);  // changed by another program
            FSIORefNum ref = 0;
            ASSERT_EQ(files.open(name, fsRdWrPerm, &ref), noErr);
            EXPECT_EQ(readThrough(ref), stored);
            ASSERT_EQ(SetFPos(ref, fsFromStart, 0), noErr);
            long count = 4;
            ASSERT_EQ(FSWrite(ref, &count, stored), noErr);
            EXPECT_EQ(files.close(ref), noErr);
            EXPECT_EQ(zptest::ReadFile(files_.folder() / name), stored);
        }
    }
    EXPECT_EQ(stagedCopies(), 0u) << "the kept copy goes with the table";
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
                         [](const auto& p) { return std::string(p.param.name); });

// Each call of the open can fail; the error comes back, nothing stays open
// and no copy is left. A failed FSGetDataForkName leaves no fork name to
// open with.
class FailedOpenTest : public NamedFilesTest, public ::testing::WithParamInterface<macsys::Call> {};

TEST_P(FailedOpenTest, AnswersTheErrorAndOpensNothing)
{
    store("data");
    macsys::ArmFault(GetParam(), 1, ioErr, false);
    FSIORefNum ref = -7;
    EXPECT_EQ(files_.open(kName, fsRdWrPerm, &ref), ioErr);
    EXPECT_EQ(ref, -7);
    EXPECT_EQ(macsys::CallCount(macsys::Call::FSOpenFork),
              GetParam() == macsys::Call::FSOpenFork ? 1 : 0);
    EXPECT_EQ(names(), std::vector<std::string>{kName});
    macsys::DisarmFault();
    ref = -7;
    EXPECT_EQ(files_.open(kName, fsRdPerm, &ref), noErr);
    EXPECT_EQ(files_.close(ref), noErr);
}

INSTANTIATE_TEST_SUITE_P(Calls, FailedOpenTest,
                         ::testing::Values(macsys::Call::FSPathMakeRef,
                                           macsys::Call::FSGetDataForkName,
                                           macsys::Call::FSOpenFork),
                         [](const auto& p) { return std::string(macsys::CallName(p.param)); });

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

}  // namespace
