// File Manager over POSIX files: tables of Mac OS facts, each call made with
// its outputs poisoned first so a forgotten output shows.
#include <Files.h>
#include <MacMemory.h>
#include <platform/FaultInjection.h>
#include <platform/PosixFiles.h>

#include <gtest/gtest.h>

#include "support/CaseName.h"
#include "support/FileEdits.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr long kPoisonPos = -777777;
constexpr char kHello[] = "Hello, world!";  // 13 bytes, no NUL written

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

FSRef refOf(const std::string& path)
{
    FSRef ref;
    std::memset(&ref, 0xEE, sizeof ref);
    Boolean isDir = 0x77;
    OSStatus err = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isDir);
    EXPECT_EQ(err, noErr) << path;
    EXPECT_EQ(isDir, fs::is_directory(path) ? 1 : 0);
    return ref;
}

FSIORefNum openFork(const FSRef& ref, SInt8 permission, OSErr expect = noErr)
{
    FSIORefNum refNum = -4242;
    HFSUniStr255 forkName;
    std::memset(&forkName, 0xEE, sizeof forkName);
    EXPECT_EQ(FSGetDataForkName(&forkName), noErr);
    EXPECT_EQ(forkName.length, 0);
    EXPECT_EQ(FSOpenFork(&ref, forkName.length, forkName.unicode, permission, &refNum), expect);
    return expect == noErr ? refNum : FSIORefNum(-4242);
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        macsys::ResetFaultInjection();
        forksAtStart_ = macsys::OpenForkCount();
        hello_ = dir_ / "hello.txt";
        writeFile(hello_, kHello);
    }
    void TearDown() override
    {
        EXPECT_EQ(macsys::OpenForkCount(), forksAtStart_) << "a fork was left open";
    }

    zptest::TempDir dir_;
    std::string hello_;
    long forksAtStart_ = 0;
};

// ---- reads: where the mark ends and what comes back -----------------------

struct ReadFact {
    const char* name;
    short posMode;
    long posOff;
    long request;
    OSErr expected;
    long count;         // bytes read
    long mark;          // position afterwards
    const char* bytes;  // what was read
};

class ReadFacts : public FilesTest, public ::testing::WithParamInterface<ReadFact> {};

TEST_P(ReadFacts, CountMarkAndBytes)
{
    const ReadFact& fact = GetParam();
    FSRef ref = refOf(hello_);
    FSIORefNum refNum = openFork(ref, fsRdPerm);
    SetFPos(refNum, fact.posMode, fact.posOff);
    char buffer[64];
    std::memset(buffer, 0xAA, sizeof buffer);
    long count = fact.request;
    EXPECT_EQ(FSRead(refNum, &count, buffer), fact.expected);
    EXPECT_EQ(count, fact.count);
    EXPECT_EQ(std::string(buffer, size_t(count)), fact.bytes);
    EXPECT_EQ(UInt8(buffer[count]), 0xAA) << "wrote past the bytes it reported";
    long mark = kPoisonPos;
    EXPECT_EQ(GetFPos(refNum, &mark), noErr);
    EXPECT_EQ(mark, fact.mark);
    EXPECT_EQ(FSClose(refNum), noErr);
}

INSTANTIATE_TEST_SUITE_P(
    Facts, ReadFacts,
    ::testing::Values(ReadFact{"WholeFile", fsFromStart, 0, 13, noErr, 13, 13, "Hello, world!"},
                      ReadFact{"TwiceTheFile", fsFromStart, 0, 26, eofErr, 13, 13, "Hello, world!"},
                      ReadFact{"NothingAsked", fsFromStart, 0, 0, noErr, 0, 0, ""},
                      ReadFact{"AtEnd", fsFromStart, 13, 1, eofErr, 0, 13, ""},
                      ReadFact{"Middle", fsFromStart, 7, 5, noErr, 5, 12, "world"},
                      ReadFact{"FromEndBack3", fsFromLEOF, -3, 10, eofErr, 3, 13, "ld!"},
                      ReadFact{"AtMarkIgnoresOffset", fsAtMark, 5, 2, noErr, 2, 2, "He"},
                      ReadFact{"FromMark", fsFromMark, 4, 3, noErr, 3, 7, "o, "},
                      ReadFact{"NegativeCount", fsFromStart, 0, -1, paramErr, 0, 0, ""}),
    zptest::CaseName());

// ---- positioning ----------------------------------------------------------

struct PosFact {
    const char* name;
    long startMark;
    short posMode;
    long posOff;
    OSErr expected;
    long mark;
};

class PosFacts : public FilesTest, public ::testing::WithParamInterface<PosFact> {};

TEST_P(PosFacts, MarkAfterSetFPos)
{
    const PosFact& fact = GetParam();
    FSIORefNum refNum = openFork(refOf(hello_), fsRdPerm);
    ASSERT_EQ(SetFPos(refNum, fsFromStart, fact.startMark), noErr);
    EXPECT_EQ(SetFPos(refNum, fact.posMode, fact.posOff), fact.expected);
    long mark = kPoisonPos;
    EXPECT_EQ(GetFPos(refNum, &mark), noErr);
    EXPECT_EQ(mark, fact.mark);
    EXPECT_EQ(FSClose(refNum), noErr);
}

INSTANTIATE_TEST_SUITE_P(
    Facts, PosFacts,
    ::testing::Values(PosFact{"FromStart", 0, fsFromStart, 4, noErr, 4},
                      PosFact{"ToEnd", 0, fsFromStart, 13, noErr, 13},
                      PosFact{"PastEndStopsAtEnd", 2, fsFromStart, 14, eofErr, 13},
                      PosFact{"BeforeStartKeepsMark", 5, fsFromStart, -1, posErr, 5},
                      PosFact{"FromEnd", 0, fsFromLEOF, -13, noErr, 0},
                      PosFact{"FromEndForward", 3, fsFromLEOF, 1, eofErr, 13},
                      PosFact{"FromMarkBack", 6, fsFromMark, -6, noErr, 0},
                      PosFact{"FromMarkBeforeStart", 6, fsFromMark, -7, posErr, 6},
                      PosFact{"AtMark", 9, fsAtMark, -100, noErr, 9},
                      PosFact{"UnknownMode", 9, 7, 0, paramErr, 9}),
    zptest::CaseName());

// ---- reference numbers ----------------------------------------------------

TEST_F(FilesTest, ClosedAndUnknownRefNumsAreRfNumErr)
{
    FSIORefNum refNum = openFork(refOf(hello_), fsRdPerm);
    ASSERT_GT(refNum, 0);
    EXPECT_EQ(FSClose(refNum), noErr);
    for (FSIORefNum bad : {refNum, FSIORefNum(0), FSIORefNum(-1), FSIORefNum(32767)}) {
        char byte = 'x';
        long count = 1;
        long value = kPoisonPos;
        EXPECT_EQ(FSRead(bad, &count, &byte), rfNumErr) << bad;
        EXPECT_EQ(count, 0);
        EXPECT_EQ(byte, 'x');
        count = 1;
        EXPECT_EQ(FSWrite(bad, &count, &byte), rfNumErr);
        EXPECT_EQ(SetFPos(bad, fsFromStart, 0), rfNumErr);
        EXPECT_EQ(GetFPos(bad, &value), rfNumErr);
        EXPECT_EQ(GetEOF(bad, &value), rfNumErr);
        EXPECT_EQ(value, kPoisonPos);
        EXPECT_EQ(SetEOF(bad, 0), rfNumErr);
        EXPECT_EQ(FSClose(bad), rfNumErr);
        EXPECT_EQ(FSCloseFork(bad), rfNumErr);
    }
}

TEST_F(FilesTest, ReopenedForkGetsAnotherNumber)
{
    FSRef ref = refOf(hello_);
    FSIORefNum first = openFork(ref, fsRdPerm);
    EXPECT_EQ(FSClose(first), noErr);
    FSIORefNum second = openFork(ref, fsRdPerm);
    EXPECT_NE(second, first) << "a closed number was reused at once";
    long count = 1;
    char byte;
    EXPECT_EQ(FSRead(first, &count, &byte), rfNumErr);
    EXPECT_EQ(FSClose(second), noErr);
}

// ---- opening --------------------------------------------------------------

TEST_F(FilesTest, MissingFileIsFnfErr)
{
    FSRef ref;
    std::memset(&ref, 0xEE, sizeof ref);
    Boolean isDir = 0x77;
    for (const std::string& path :
         {dir_ / "nothing.tif", dir_ / "no/such/folder/file", std::string()}) {
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &isDir), fnfErr)
            << path;
        EXPECT_EQ(isDir, 0x77);
    }
    EXPECT_FALSE(macsys::FileExists((dir_ / "nothing.tif").c_str()));
    EXPECT_TRUE(macsys::FileExists(hello_.c_str()));
}

TEST_F(FilesTest, OpenFacts)
{
    FSRef file = refOf(hello_);
    FSRef folder = refOf(dir_.path());
    FSRef junk;
    std::memset(&junk, 0x11, sizeof junk);
    UniChar resourceFork[] = {'R', 'E', 'S', 'O', 'U', 'R', 'C', 'E', '_', 'F', 'O', 'R', 'K'};
    FSIORefNum refNum = -4242;

    EXPECT_EQ(FSOpenFork(&folder, 0, nullptr, fsRdPerm, &refNum), notAFileErr);
    EXPECT_EQ(FSOpenFork(&junk, 0, nullptr, fsRdPerm, &refNum), errFSBadFSRef);
    EXPECT_EQ(FSOpenFork(&file, 13, resourceFork, fsRdPerm, &refNum), errFSForkNotFound);
    EXPECT_EQ(FSOpenFork(&file, 0, nullptr, 0x10, &refNum), paramErr);
    EXPECT_EQ(FSOpenFork(nullptr, 0, nullptr, fsRdPerm, &refNum), paramErr);
    EXPECT_EQ(FSOpenFork(&file, 0, nullptr, fsRdPerm, nullptr), paramErr);
    EXPECT_EQ(refNum, -4242);
}

TEST_F(FilesTest, ReadOnlyForkRefusesWrites)
{
    FSIORefNum refNum = openFork(refOf(hello_), fsRdPerm);
    long count = 3;
    EXPECT_EQ(FSWrite(refNum, &count, "abc"), wrPermErr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(SetEOF(refNum, 2), wrPermErr);
    EXPECT_EQ(FSClose(refNum), noErr);
    EXPECT_EQ(readFile(hello_), kHello);
}

TEST_F(FilesTest, OneExclusiveWriterAtATime)
{
    FSRef ref = refOf(hello_);
    FSIORefNum writer = openFork(ref, fsRdWrPerm);
    openFork(ref, fsRdWrPerm, opWrErr);
    openFork(ref, fsWrPerm, opWrErr);
    openFork(ref, fsRdWrShPerm, opWrErr);
    FSIORefNum reader = openFork(ref, fsRdPerm);
    // fsCurPerm settles for reading when write access is taken.
    FSIORefNum current = openFork(ref, fsCurPerm);
    long count = 1;
    EXPECT_EQ(FSWrite(current, &count, "x"), wrPermErr);
    for (FSIORefNum n : {writer, reader, current})
        EXPECT_EQ(FSClose(n), noErr);
}

TEST_F(FilesTest, UnreadableFileIsPermErr)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their mode";
    FSRef ref = refOf(hello_);
    fs::permissions(hello_, fs::perms::none);
    openFork(ref, fsRdPerm, permErr);
    fs::permissions(hello_, fs::perms::owner_read | fs::perms::owner_write);
}

// ---- writing and the end of file -------------------------------------------

TEST_F(FilesTest, WriteExtendsAndReadsBack)
{
    FSIORefNum refNum = openFork(refOf(hello_), fsRdWrPerm);
    ASSERT_EQ(SetFPos(refNum, fsFromStart, 7), noErr);
    long count = 10;
    EXPECT_EQ(FSWrite(refNum, &count, "Mac OS 9!!"), noErr);
    EXPECT_EQ(count, 10);
    long eof = kPoisonPos;
    EXPECT_EQ(GetEOF(refNum, &eof), noErr);
    EXPECT_EQ(eof, 17);
    long mark = kPoisonPos;
    EXPECT_EQ(GetFPos(refNum, &mark), noErr);
    EXPECT_EQ(mark, 17);
    char buffer[32] = {};
    ASSERT_EQ(SetFPos(refNum, fsFromStart, 0), noErr);
    count = 32;
    EXPECT_EQ(FSRead(refNum, &count, buffer), eofErr);
    EXPECT_EQ(std::string(buffer, size_t(count)), "Hello, Mac OS 9!!");
    EXPECT_EQ(FSClose(refNum), noErr);
    EXPECT_EQ(readFile(hello_), "Hello, Mac OS 9!!");
}

// A memory fork starts with the bytes it was given, whatever an earlier
// memory fork held: its length, its reads and what it shows after writes
// are its own.
TEST_F(FilesTest, EachMemoryForkStartsWithItsOwnBytes)
{
    struct Step {
        const char* start;
        const char* write;  // written at 0, or null
        const char* after;
    };
    const Step steps[] = {
        {"a longer first file", nullptr, "a longer first file"},
        {"two!", "TW", "TWo!"},
        {"", "new", "new"},
        {"ab", nullptr, "ab"},
    };
    for (const Step& step : steps) {
        FSIORefNum refNum = 0;
        ASSERT_EQ(macsys::OpenMemoryFork(step.start, &refNum), noErr);
        long eof = kPoisonPos;
        EXPECT_EQ(GetEOF(refNum, &eof), noErr);
        EXPECT_EQ(eof, long(std::strlen(step.start))) << step.start;
        char buffer[32] = {};
        long count = sizeof buffer;
        FSRead(refNum, &count, buffer);
        EXPECT_EQ(std::string(buffer, size_t(count)), step.start);
        if (step.write != nullptr) {
            ASSERT_EQ(SetFPos(refNum, fsFromStart, 0), noErr);
            count = long(std::strlen(step.write));
            EXPECT_EQ(FSWrite(refNum, &count, step.write), noErr);
        }
        EXPECT_EQ(macsys::BytesOfFork(refNum).value_or("(none)"), step.after) << step.start;
        EXPECT_EQ(FSClose(refNum), noErr);
        EXPECT_FALSE(macsys::BytesOfFork(refNum)) << "closed";
    }
}

TEST_F(FilesTest, SetEOFShortensAndLengthens)
{
    FSIORefNum refNum = openFork(refOf(hello_), fsRdWrPerm);
    ASSERT_EQ(SetFPos(refNum, fsFromStart, 10), noErr);
    EXPECT_EQ(SetEOF(refNum, 5), noErr);
    long value = kPoisonPos;
    EXPECT_EQ(GetEOF(refNum, &value), noErr);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(GetFPos(refNum, &value), noErr);
    EXPECT_EQ(value, 5) << "the mark follows the end of file back";
    EXPECT_EQ(SetEOF(refNum, -1), paramErr);
    EXPECT_EQ(SetEOF(refNum, 8), noErr);
    ASSERT_EQ(SetFPos(refNum, fsFromStart, 0), noErr);
    char buffer[8];
    long count = 8;
    EXPECT_EQ(FSRead(refNum, &count, buffer), noErr);
    EXPECT_EQ(std::string(buffer, 8), std::string("Hello\0\0\0", 8));
    EXPECT_EQ(FSClose(refNum), noErr);
    EXPECT_EQ(fs::file_size(hello_), 8u);
}

TEST_F(FilesTest, ForksOfOneFileSeeEachOthersWrites)
{
    FSRef ref = refOf(hello_);
    FSIORefNum reader = openFork(ref, fsRdPerm);
    char buffer[16];
    long count = 5;
    ASSERT_EQ(FSRead(reader, &count, buffer), noErr);  // fills the cache
    FSIORefNum writer = openFork(ref, fsRdWrPerm);
    count = 5;
    ASSERT_EQ(FSWrite(writer, &count, "HOWDY"), noErr);
    count = 20;
    ASSERT_EQ(SetFPos(writer, fsFromLEOF, 0), noErr);
    count = 3;
    ASSERT_EQ(FSWrite(writer, &count, "!!!"), noErr);
    ASSERT_EQ(SetFPos(reader, fsFromStart, 0), noErr);
    count = 16;
    EXPECT_EQ(FSRead(reader, &count, buffer), noErr);
    EXPECT_EQ(std::string(buffer, 16), "HOWDY, world!!!!");
    EXPECT_EQ(FSClose(writer), noErr);
    EXPECT_EQ(FSClose(reader), noErr);
}

// ---- FSRef staleness --------------------------------------------------------

TEST_F(FilesTest, FSRefGoesStaleWhenFileIsRemoved)
{
    FSRef ref = refOf(hello_);
    EXPECT_TRUE(macsys::FSRefIsValid(ref));
    fs::remove(hello_);
    EXPECT_EQ(macsys::CheckFSRef(ref), fnfErr);
    openFork(ref, fsRdPerm, fnfErr);
    UInt8 path[1024];
    std::memset(path, 0xEE, sizeof path);
    EXPECT_EQ(FSRefMakePath(&ref, path, sizeof path), fnfErr);
    // A new file under the old name is another object.
    writeFile(hello_, "new contents");
    EXPECT_EQ(macsys::CheckFSRef(ref), fnfErr);
    openFork(ref, fsRdPerm, fnfErr);
}

TEST_F(FilesTest, FSRefGoesStaleWhenFileIsReplaced)
{
    FSRef ref = refOf(hello_);
    writeFile(dir_ / "replacement", "other");
    fs::rename(dir_ / "replacement", hello_);
    EXPECT_EQ(macsys::CheckFSRef(ref), fnfErr);
    openFork(ref, fsRdPerm, fnfErr);
    EXPECT_EQ(macsys::PosixPathFromFSRef(ref), std::nullopt);
}

TEST_F(FilesTest, FSRefStaysValidWhenFileChangesInPlace)
{
    FSRef ref = refOf(hello_);
    {
        std::ofstream out(hello_, std::ios::binary | std::ios::app);
        out << " And more.";
    }
    EXPECT_TRUE(macsys::FSRefIsValid(ref));
    FSIORefNum refNum = openFork(ref, fsRdPerm);
    long eof = kPoisonPos;
    EXPECT_EQ(GetEOF(refNum, &eof), noErr);
    EXPECT_EQ(eof, 23);
    EXPECT_EQ(FSClose(refNum), noErr);
}

TEST_F(FilesTest, FSRefMovedAwayIsStale)
{
    FSRef ref = refOf(hello_);
    fs::rename(hello_, dir_ / "moved.txt");
    EXPECT_EQ(macsys::CheckFSRef(ref), fnfErr);
}

TEST_F(FilesTest, FSRefMakePathGivesCanonicalPath)
{
    fs::create_directory(dir_ / "sub");
    fs::create_symlink(hello_, dir_ / "sub/link");
    FSRef ref = refOf(dir_ / "sub/../sub/link");  // follows the leaf link
    UInt8 path[1024];
    std::memset(path, 0xEE, sizeof path);
    EXPECT_EQ(FSRefMakePath(&ref, path, sizeof path), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(path)), fs::canonical(hello_).string());
    std::memset(path, 0xEE, sizeof path);
    UInt32 exact = UInt32(fs::canonical(hello_).string().size());
    EXPECT_EQ(FSRefMakePath(&ref, path, exact), pathTooLongErr) << "no room for the NUL";
    EXPECT_EQ(FSRefMakePath(&ref, path, exact + 1), noErr);
    EXPECT_TRUE(macsys::FSRefsNameSameObject(ref, refOf(hello_)));
}

// Within a ResolvedPathScope a path is resolved, and its object's status
// read, once; a change through the File Manager is seen at once, one by
// another program at the next look (after the scope), and after the scope a
// changed link is followed.
TEST_F(FilesTest, AResolvedPathScopeResolvesEachPathOnce)
{
    const std::string link = dir_ / "link";
    const std::string other = dir_ / "other.txt";
    writeFile(other, "other");
    fs::create_symlink(hello_, link);
    auto resolve = [&](OSErr expect) {
        FSRef ref;
        EXPECT_EQ(macsys::FSRefFromPosixPath(link, &ref), expect);
        return expect == noErr ? macsys::PosixPathFromFSRef(ref).value_or("") : std::string();
    };
    auto sizeOf = [&] {
        FSRef ref;
        FSCatalogInfo info{};
        EXPECT_EQ(macsys::FSRefFromPosixPath(link, &ref), noErr);
        EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoDataSizes, &info, nullptr, nullptr, nullptr),
                  noErr);
        return long(info.dataLogicalSize);
    };
    {
        macsys::ResolvedPathScope lookingAtOneFile;
        long before = macsys::FileSystemCallCount();
        EXPECT_EQ(resolve(noErr), fs::canonical(hello_).string());
        long first = macsys::FileSystemCallCount() - before;
        before = macsys::FileSystemCallCount();
        EXPECT_EQ(resolve(noErr), fs::canonical(hello_).string());
        EXPECT_EQ(first - (macsys::FileSystemCallCount() - before), 2)
            << "one realpath and one status fewer";
        EXPECT_EQ(sizeOf(), long(std::strlen(kHello)));
        FSIORefNum refNum = openFork(refOf(hello_), fsRdWrPerm);
        long count = 3;
        ASSERT_EQ(SetFPos(refNum, fsFromLEOF, 0), noErr);
        EXPECT_EQ(FSWrite(refNum, &count, "!!!"), noErr);
        EXPECT_EQ(FSClose(refNum), noErr);
        EXPECT_EQ(sizeOf(), long(std::strlen(kHello)) + 3) << "written through a fork";
        fs::remove(hello_);
    }
    resolve(fnfErr);
    fs::remove(link);
    fs::create_symlink(other, link);
    EXPECT_EQ(resolve(noErr), fs::canonical(other).string());
}

// While a run keeps folders' canonical forms, a file's canonical form is its
// folder's (resolved once for the run) and its name, as realpath gives it,
// for every shape of path: through a linked folder, a leaf link, "." and
// "..", the root, a missing file; a rename through the File Manager
// forgets the folders.
TEST_F(FilesTest, ARunResolvesEachFolderOnce)
{
    fs::create_directories(dir_ / "real/inner");
    writeFile(dir_ / "real/a.txt", "a");
    writeFile(dir_ / "real/b.txt", "b");
    writeFile(dir_ / "real/inner/c.txt", "c");
    fs::create_directory_symlink(dir_ / "real", dir_ / "linked");
    fs::create_symlink(dir_ / "real/b.txt", dir_ / "real/leaf");
    auto canonicalOf = [](const std::string& path) {
        FSRef ref;
        if (OSErr err = macsys::FSRefFromPosixPath(path, &ref); err != noErr)
            return "error " + std::to_string(err);
        return macsys::PosixPathFromFSRef(ref).value_or("(none)");
    };
    macsys::FolderPathsForRun run;
    const std::string d = dir_.path().string();
    const std::string realA = fs::canonical(dir_ / "real/a.txt").string();
    struct Case {
        std::string path, expected;
    } cases[] = {
        {d + "/linked/a.txt", realA},
        {d + "/linked/b.txt", fs::canonical(dir_ / "real/b.txt").string()},
        {d + "/linked/leaf", fs::canonical(dir_ / "real/b.txt").string()},
        {d + "/linked/inner/../a.txt", realA},
        {d + "/linked/./a.txt", realA},
        {d + "/linked/inner/..", fs::canonical(dir_ / "real").string()},
        {d + "/linked/.", fs::canonical(dir_ / "real").string()},
        {d + "/linked", fs::canonical(dir_ / "real").string()},
        {"/", "/"},
        {"/tmp", fs::canonical("/tmp").string()},
        {d + "/linked/missing.txt", "error " + std::to_string(fnfErr)},
        {d + "/linked/a.txt/x", "error " + std::to_string(dirNFErr)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canonicalOf(c.path), c.expected) << c.path;

    // Across looks the folder is resolved once; a folder moved meanwhile by
    // another program is not seen until the host says so.
    auto callsFor = [&](const std::string& path) {
        macsys::ResolvedPathScope look;
        long before = macsys::FileSystemCallCount();
        EXPECT_EQ(canonicalOf(path), fs::canonical(path).string()) << path;
        return macsys::FileSystemCallCount() - before;
    };
    const long first = callsFor(d + "/linked/inner/c.txt");
    EXPECT_EQ(first - callsFor(d + "/linked/inner/c.txt"), 1) << "the folder's realpath";
    fs::rename(dir_ / "real/inner", dir_ / "real/moved");
    fs::create_directory_symlink(dir_ / "real/moved", dir_ / "real/inner");
    EXPECT_EQ(canonicalOf(d + "/linked/inner/c.txt"),
              fs::canonical(dir_ / "real").string() + "/inner/c.txt")
        << "kept for the run";
    macsys::ForgetResolvedPaths();
    EXPECT_EQ(canonicalOf(d + "/linked/inner/c.txt"),
              fs::canonical(dir_ / "real/moved/c.txt").string());
}

// Within a look a small file is read once for all its readers, as it was
// then; a write through the File Manager is seen at once, one by another
// program at the next look. A larger file is left to its readers.
TEST_F(FilesTest, ALookReadsASmallFileOnce)
{
    const std::string small = dir_ / "small.bin";
    const std::string large = dir_ / "large.bin";
    writeFile(small, "first");
    writeFile(large, std::string(64 * 1024 + 1, 'x'));
    auto bytesOf = [](const std::string& path) {
        std::shared_ptr<const std::string> bytes = macsys::SmallFileInLook(path);
        return bytes ? *bytes : std::string("(none)");
    };
    {
        macsys::ResolvedPathScope lookingAtOneFile;
        EXPECT_EQ(bytesOf(small), "first");
        long before = macsys::FileSystemCallCount();
        writeFile(small, "again");  // by another program
        EXPECT_EQ(bytesOf(small), "first");
        EXPECT_EQ(macsys::FileSystemCallCount(), before) << "read from memory";

        FSIORefNum refNum = openFork(refOf(small), fsRdWrPerm);
        long count = 5;
        EXPECT_EQ(FSWrite(refNum, &count, "third"), noErr);
        EXPECT_EQ(FSClose(refNum), noErr);
        EXPECT_EQ(bytesOf(small), "third") << "written through a fork";
        EXPECT_EQ(bytesOf(large), "(none)");
        EXPECT_EQ(bytesOf(dir_.path().string()), "(none)");
    }
    writeFile(small, "fourth");
    EXPECT_EQ(bytesOf(small), "fourth") << "the next look";
}

// ---- the block cache --------------------------------------------------------

// A parser's pattern: many 2- and 4-byte reads of one region.
TEST_F(FilesTest, SmallReadsCostOneSystemReadForARegion)
{
    std::string bytes(100000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    writeFile(hello_, bytes);
    FSRef ref = refOf(hello_);
    long before = macsys::FileSystemCallCount();
    FSIORefNum refNum = openFork(ref, fsRdPerm);
    long afterOpen = macsys::FileSystemCallCount();
    char value[4];
    for (int i = 0; i < 40; ++i) {
        long count = (i % 2) ? 4 : 2;
        ASSERT_EQ(FSRead(refNum, &count, value), noErr);
    }
    long afterHeader = macsys::FileSystemCallCount();
    ASSERT_EQ(SetFPos(refNum, fsFromStart, 90000), noErr);
    for (int i = 0; i < 40; ++i) {
        long count = 2;
        ASSERT_EQ(FSRead(refNum, &count, value), noErr);
        ASSERT_EQ(UInt8(value[0]), UInt8((90000 + 2 * i) * 7));
    }
    long afterDirectory = macsys::FileSystemCallCount();
    EXPECT_EQ(FSClose(refNum), noErr);
    EXPECT_EQ(afterOpen - before, 2) << "open and one status";
    EXPECT_EQ(afterHeader - afterOpen, 1);
    EXPECT_EQ(afterDirectory - afterHeader, 1);
    EXPECT_EQ(macsys::FileSystemCallCount() - afterDirectory, 1) << "close";
}

// Close and reopen of an unchanged file is served from the kept cache.
TEST_F(FilesTest, ReopeningAnUnchangedFileReadsNothingAgain)
{
    std::string bytes(5000, 'a');
    writeFile(hello_, bytes);
    // The kept cache is only trusted for a file not changed just before it
    // was read (timestamp granularity).
    zptest::WaitPastTimeGranularity();
    FSRef ref = refOf(hello_);
    FSIORefNum refNum = openFork(ref, fsRdPerm);
    char buffer[8];
    long count = 8;
    ASSERT_EQ(FSRead(refNum, &count, buffer), noErr);
    ASSERT_EQ(FSClose(refNum), noErr);
    long before = macsys::FileSystemCallCount();
    refNum = openFork(ref, fsRdPerm);
    ASSERT_EQ(SetFPos(refNum, fsFromStart, 4000), noErr);
    count = 8;
    ASSERT_EQ(FSRead(refNum, &count, buffer), noErr);
    ASSERT_EQ(FSClose(refNum), noErr);
    EXPECT_EQ(macsys::FileSystemCallCount() - before, 3) << "open, status, close";

    // A change is seen at the next open.
    writeFile(hello_, std::string(5000, 'b'));
    refNum = openFork(ref, fsRdPerm);
    count = 1;
    ASSERT_EQ(FSRead(refNum, &count, buffer), noErr);
    EXPECT_EQ(buffer[0], 'b');
    ASSERT_EQ(FSClose(refNum), noErr);
}

// The TIFF reader's pattern on a file whose directory lies after the pixels:
// header, directory, close, reopen for the resolution next to the directory.
TEST_F(FilesTest, HeaderDirectoryAndReopenCostEightSystemCalls)
{
    writeFile(hello_, std::string(300000, 'p'));
    zptest::WaitPastTimeGranularity();
    FSRef ref = refOf(hello_);
    char value[4];
    long count;
    long before = macsys::FileSystemCallCount();
    FSIORefNum refNum = openFork(ref, fsRdPerm);
    for (long size : {2, 2, 4}) {
        count = size;
        ASSERT_EQ(FSRead(refNum, &count, value), noErr);
    }
    ASSERT_EQ(SetFPos(refNum, fsFromStart, 250000), noErr);
    for (int entry = 0; entry < 12 * 4; ++entry) {
        count = (entry % 4 == 1) ? 4 : 2;
        ASSERT_EQ(FSRead(refNum, &count, value), noErr);
    }
    ASSERT_EQ(FSClose(refNum), noErr);
    refNum = openFork(ref, fsRdPerm);
    ASSERT_EQ(SetFPos(refNum, fsFromStart, 250200), noErr);
    for (int half = 0; half < 2; ++half) {
        count = 4;
        ASSERT_EQ(FSRead(refNum, &count, value), noErr);
    }
    ASSERT_EQ(FSClose(refNum), noErr);
    EXPECT_EQ(macsys::FileSystemCallCount() - before, 8)
        << "open, status, two reads, close; open, status, close";
}

TEST_F(FilesTest, LargeReadBypassesTheCache)
{
    std::string bytes(200000, 'z');
    bytes[150000] = 'Q';
    writeFile(hello_, bytes);
    FSIORefNum refNum = openFork(refOf(hello_), fsRdPerm);
    std::string buffer(200001, '\0');
    long count = 200001;
    EXPECT_EQ(FSRead(refNum, &count, buffer.data()), eofErr);
    EXPECT_EQ(count, 200000);
    EXPECT_EQ(buffer[150000], 'Q');
    EXPECT_EQ(FSClose(refNum), noErr);
}

// ---- fault injection: a sweep over a small reader ----------------------------

// A small reader in the manner of a picture header parser: open, a few 2-
// and 4-byte reads, a move, a close and a second open for a value stored
// elsewhere; then a buffer from the Memory Manager for the text that
// follows. Every failure is returned as it came.
struct ReaderResult {
    OSErr err = noErr;
    UInt16 entries = 0;
    UInt32 value = 0;
    std::string text;
    bool operator==(const ReaderResult&) const = default;
};

// A 2- or 4-byte value of the little-endian ("II") file, on any machine.
OSErr readValue(FSIORefNum refNum, void* out, long size)
{
    unsigned char bytes[4] = {};
    long count = size;
    OSErr err = FSRead(refNum, &count, bytes);
    UInt32 value = 0;
    for (long i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    if (size == 2)
        *static_cast<UInt16*>(out) = UInt16(value);
    else
        *static_cast<UInt32*>(out) = value;
    return err;
}

ReaderResult smallReader(const FSRef& ref)
{
    ReaderResult r;
    HFSUniStr255 fork;
    if ((r.err = FSGetDataForkName(&fork)))
        return r;
    FSIORefNum refNum;
    if ((r.err = FSOpenFork(&ref, fork.length, fork.unicode, fsRdPerm, &refNum)))
        return r;
    UInt16 order = 0, version = 0;
    UInt32 offset = 0, valueOffset = 0;
    OSErr err = readValue(refNum, &order, 2);
    if (!err)
        err = readValue(refNum, &version, 2);
    if (!err)
        err = readValue(refNum, &offset, 4);
    if (!err)
        err = SetFPos(refNum, fsFromStart, long(offset));
    if (!err)
        err = readValue(refNum, &r.entries, 2);
    for (UInt16 i = 0; !err && i < r.entries; ++i) {
        UInt16 tag = 0;
        err = readValue(refNum, &tag, 2);
        if (!err)
            err = readValue(refNum, &valueOffset, 4);
    }
    OSErr closed = FSClose(refNum);
    if ((r.err = err ? err : closed))
        return r;
    if ((r.err = FSOpenFork(&ref, 0, nullptr, fsRdPerm, &refNum)))
        return r;
    long eof = 0;
    err = GetEOF(refNum, &eof);
    if (!err)
        err = SetFPos(refNum, fsFromStart, long(valueOffset));
    if (!err)
        err = readValue(refNum, &r.value, 4);
    Handle text = nullptr;
    if (!err) {
        text = NewHandle(eof - long(valueOffset) - 4);
        if (!text)
            err = MemError();
    }
    if (!err) {
        HLock(text);
        err = MemError();
    }
    if (!err) {
        long count = GetHandleSize(text);
        err = FSRead(refNum, &count, *text);
        if (!err)
            r.text.assign(*text, size_t(count));
        HUnlock(text);
    }
    if (text)
        DisposeHandle(text);
    closed = FSClose(refNum);
    r.err = err ? err : closed;
    return r;
}

class FaultSweep : public FilesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FaultSweep, EveryCallFailsInTurnAndNothingLeaks)
{
    const bool persistent = GetParam();
    // order "II", version 42, directory at 12, then 2 entries (tag, offset)
    // whose last offset points at a value followed by text.
    std::string file("II\x2A\0\x0C\0\0\0\0\0\0\0", 12);
    file += std::string("\x02\0", 2);
    file += std::string("\x00\x01\x00\x00\x00\x00", 6);
    file += std::string("\x00\x02\x1A\x00\x00\x00", 6);  // value at 26
    file += std::string("\x2C\x01\0\0", 4);              // 300
    file += "the text after the value";
    writeFile(hello_, file);
    FSRef ref = refOf(hello_);

    macsys::ResetFaultInjection();
    const ReaderResult correct = smallReader(ref);
    ASSERT_EQ(correct.err, noErr);
    ASSERT_EQ(correct.entries, 2);
    ASSERT_EQ(correct.value, 300u);
    ASSERT_EQ(correct.text, "the text after the value");
    const long calls = macsys::TotalCallCount();

    const long forks = macsys::OpenForkCount();
    const long handles = macsys::LiveHandleCount();
    constexpr OSErr kInjected = -36;
    long n = 1;
    for (;; ++n) {
        ASSERT_LE(n, calls + 1) << "the sweep never finished";
        macsys::ArmFault(macsys::kAnyCall, n, kInjected, persistent);
        ReaderResult result = smallReader(ref);
        long injected = macsys::FaultsInjected();
        macsys::DisarmFault();
        EXPECT_EQ(macsys::OpenForkCount(), forks) << "call " << n << " left a fork open";
        EXPECT_EQ(macsys::LiveHandleCount(), handles) << "call " << n << " left a handle alive";
        if (injected == 0) {
            EXPECT_EQ(result, correct) << "no fault at call " << n;
            break;
        }
        // Every call of this reader can fail visibly, so an injected failure
        // must come back as the result, not as a wrong answer.
        EXPECT_EQ(result.err, kInjected) << "a failure at call " << n << " went unreported";
    }
    EXPECT_GT(n, 10) << "the reader makes more calls than that";
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultSweep, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Persistent" : "Once"; });

TEST_F(FilesTest, InjectedFailuresLeaveOutputsAsARealFailure)
{
    FSRef ref = refOf(hello_);
    FSIORefNum refNum = -4242;
    {
        macsys::ScopedFault fault(macsys::Call::FSOpenFork, 1, tmfoErr, false);
        EXPECT_EQ(FSOpenFork(&ref, 0, nullptr, fsRdPerm, &refNum), tmfoErr);
        EXPECT_EQ(refNum, -4242);
        EXPECT_EQ(macsys::OpenForkCount(), forksAtStart_);
    }
    refNum = openFork(ref, fsRdPerm);
    {
        macsys::ScopedFault fault(macsys::Call::FSRead, 2, ioErr, false);
        char buffer[4];
        long count = 2;
        EXPECT_EQ(FSRead(refNum, &count, buffer), noErr);
        count = 2;
        EXPECT_EQ(FSRead(refNum, &count, buffer), ioErr);
        EXPECT_EQ(count, 0);
        long mark = kPoisonPos;
        EXPECT_EQ(GetFPos(refNum, &mark), noErr);
        EXPECT_EQ(mark, 2) << "a failed read does not move the mark";
    }
    {
        // A failed close still releases the fork.
        macsys::ScopedFault fault(macsys::Call::FSClose, 1, ioErr, false);
        EXPECT_EQ(FSClose(refNum), ioErr);
    }
    EXPECT_EQ(FSClose(refNum), rfNumErr);
}

}  // namespace
