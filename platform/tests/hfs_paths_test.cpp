// HFS paths, FSSpecs and catalog calls over POSIX files: round trips for a
// table of names, and Mac OS facts with outputs poisoned before each call.
#include <Files.h>
#include <platform/FaultInjection.h>
#include <platform/HFSPaths.h>
#include <platform/PosixFiles.h>

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace fs = std::filesystem;

namespace {

constexpr UInt8 kPoison = 0xEE;

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string nameOf(const FSSpec& spec)
{
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

FSSpec poisonedSpec()
{
    FSSpec spec;
    std::memset(&spec, kPoison, sizeof spec);
    return spec;
}

std::string pascal(const std::string& text) { return std::string(1, char(text.size())) + text; }
const UInt8* asStr255(const std::string& p) { return reinterpret_cast<const UInt8*>(p.data()); }

class HFSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        macsys::ResetFaultInjection();
        macsys::SetDirectoryIdFile(dir_ / ".directory-ids");
        ASSERT_EQ(macsys::HFSPathFromPosixPath(dir_.path(), &folderHFS_), noErr);
        ASSERT_EQ(folderHFS_.back(), ':');
    }
    void TearDown() override { macsys::SetDirectoryIdFile(""); }

    zptest::TempDir dir_;
    std::string folderHFS_;  // the test folder's HFS path, with its trailing colon
};

// ---- names: POSIX name -> HFS name -> Str63, and back -----------------------

struct NameCase {
    const char* label;
    std::string posixName;
    std::string hfsName;  // in HFS paths
    bool shortened;       // the FSSpec carries a short form
};

class NameRoundTrip : public HFSTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameRoundTrip, PosixToHFSToFSSpecAndBack)
{
    const NameCase& c = GetParam();
    std::string posix = dir_ / c.posixName;
    writeFile(posix, "data");

    std::string hfs;
    ASSERT_EQ(macsys::HFSPathFromPosixPath(posix, &hfs), noErr);
    EXPECT_EQ(hfs, folderHFS_ + c.hfsName);

    std::string back = "poison";
    EXPECT_EQ(macsys::PosixPathFromHFSPath(hfs, &back), noErr);
    EXPECT_EQ(back, posix);

    FSSpec spec = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromHFSPath(hfs.c_str(), &spec), noErr);
    EXPECT_LE(spec.name[0], 63);
    if (c.shortened) {
        EXPECT_NE(nameOf(spec), c.hfsName);
        EXPECT_EQ(nameOf(spec), macsys::ShortHFSName(c.hfsName));
        EXPECT_NE(nameOf(spec).find('#'), std::string::npos);
    } else {
        EXPECT_EQ(nameOf(spec), c.hfsName);
    }
    FSSpec fromPosix = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(posix, &fromPosix), noErr);
    EXPECT_EQ(std::memcmp(&fromPosix, &spec, 6 + 1 + spec.name[0]), 0);

    back = "poison";
    EXPECT_EQ(macsys::PosixPathFromFSSpec(spec, &back), noErr);
    EXPECT_EQ(back, posix);
    FSRef ref;
    std::memset(&ref, kPoison, sizeof ref);
    ASSERT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
    EXPECT_EQ(macsys::PosixPathFromFSRef(ref), posix);
}

const std::string k63 = std::string(59, 'x') + ".tif";
const std::string k64 = std::string(60, 'x') + ".tif";

INSTANTIATE_TEST_SUITE_P(
    Names, NameRoundTrip,
    ::testing::Values(
        NameCase{"Plain", "plain.tif", "plain.tif", false},
        NameCase{"Spaces", "My Picture 1.tif", "My Picture 1.tif", false},
        NameCase{"ColonBecomesSlash", "a:b.tif", "a/b.tif", false},
        NameCase{"OnlyColons", ":::", "///", false},
        NameCase{"MacRomanAccent", "caf\xC3\xA9.tif", "caf\x8E.tif", false},
        NameCase{"MacRomanOmega", "\xCE\xA9mega", "\xBDmega", false},
        NameCase{"EnDashAndEuro", "a\xE2\x80\x93\xE2\x82\xAC", "a\xD0\xDB", false},
        NameCase{"GreekKeepsUTF8", "\xCE\xB1\xCE\xB2\xCE\xB3.tif", "\xCE\xB1\xCE\xB2\xCE\xB3.tif",
                 false},
        NameCase{"CJKKeepsUTF8", "\xE6\x97\xA5\xE6\x9C\xAC.png", "\xE6\x97\xA5\xE6\x9C\xAC.png",
                 false},
        NameCase{"NotUTF8KeepsBytes", "\xFF\xFE.tif", "\xFF\xFE.tif", false},
        NameCase{"Hidden", ".hidden", ".hidden", false}, NameCase{"Exactly63", k63, k63, false},
        NameCase{"Exactly64", k64, k64, true},
        NameCase{"LongGreek",
                 std::string(40, 'a') + std::string(20, 'Z') +
                     "\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1.tif",
                 std::string(40, 'a') + std::string(20, 'Z') +
                     "\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1\xCE\xB1.tif",
                 true},
        NameCase{"LongNoExtension", std::string(100, 'n'), std::string(100, 'n'), true},
        NameCase{"Longest", std::string(251, 'L') + ".eps", std::string(251, 'L') + ".eps", true}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(HFSTest, ShortFormRule)
{
    std::string longName = std::string(70, 'q') + ".tiff";
    std::string shortName = macsys::ShortHFSName(longName);
    EXPECT_EQ(shortName.size(), 63u);
    EXPECT_EQ(shortName.substr(shortName.size() - 5), ".tiff");
    EXPECT_EQ(shortName[shortName.size() - 14], '#');
    EXPECT_EQ(shortName.substr(0, 49), std::string(49, 'q'));
    EXPECT_EQ(macsys::ShortHFSName(k63), k63) << "a name that fits is kept";
    // Two long names that share their first 63 bytes get different short forms.
    EXPECT_NE(macsys::ShortHFSName(std::string(80, 'q') + "1"),
              macsys::ShortHFSName(std::string(80, 'q') + "2"));
    // A UTF-8 name is never cut inside a character.
    std::string greek;
    for (int i = 0; i < 40; ++i)
        greek += "\xCE\xB1";
    std::string cut = macsys::ShortHFSName(greek);
    size_t hash = cut.find('#');
    ASSERT_NE(hash, std::string::npos);
    EXPECT_EQ(hash % 2, 0u);
}

TEST_F(HFSTest, TwoLongNamesInOneFolderResolveApart)
{
    std::string a = dir_ / (std::string(70, 'p') + " one.tif");
    std::string b = dir_ / (std::string(70, 'p') + " two.tif");
    writeFile(a, "one");
    writeFile(b, "two");
    FSSpec sa = poisonedSpec(), sb = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(a, &sa), noErr);
    ASSERT_EQ(macsys::FSSpecFromPosixPath(b, &sb), noErr);
    EXPECT_NE(nameOf(sa), nameOf(sb));
    std::string pa, pb;
    EXPECT_EQ(macsys::PosixPathFromFSSpec(sa, &pa), noErr);
    EXPECT_EQ(macsys::PosixPathFromFSSpec(sb, &pb), noErr);
    EXPECT_EQ(pa, a);
    EXPECT_EQ(pb, b);
}

// The Mac Roman bytes of "Œ±" are the UTF-8 bytes of "α": the item that
// exists is the one named; with both there, the UTF-8 reading wins.
TEST_F(HFSTest, AmbiguousBytesNameTheItemThatExists)
{
    const std::string macRomanName = "\xC5\x92\xC2\xB1";  // "Œ±" in UTF-8
    const std::string greekName = "\xCE\xB1";             // "α"
    std::string hfs = folderHFS_ + "\xCE\xB1";
    writeFile(dir_ / macRomanName, "mac roman");
    std::string posix;
    EXPECT_EQ(macsys::PosixPathFromHFSPath(hfs, &posix), noErr);
    EXPECT_EQ(posix, dir_ / macRomanName);
    writeFile(dir_ / greekName, "greek");
    EXPECT_EQ(macsys::PosixPathFromHFSPath(hfs, &posix), noErr);
    EXPECT_EQ(posix, dir_ / greekName);
}

// ---- paths of folders and volumes ----------------------------------------------

TEST_F(HFSTest, FolderAndVolumePathsHaveTrailingColon)
{
    fs::create_directories(dir_ / "Pictures/Shots");
    writeFile(dir_ / "Pictures/Shots/a.tif", "x");
    std::string hfs;
    ASSERT_EQ(macsys::HFSPathFromPosixPath(dir_ / "Pictures/Shots", &hfs), noErr);
    EXPECT_EQ(hfs, folderHFS_ + "Pictures:Shots:");
    ASSERT_EQ(macsys::HFSPathFromPosixPath(dir_ / "Pictures/Shots/a.tif", &hfs), noErr);
    EXPECT_EQ(hfs, folderHFS_ + "Pictures:Shots:a.tif");
    ASSERT_EQ(macsys::HFSPathFromPosixPath("/", &hfs), noErr);
    EXPECT_EQ(hfs, macsys::RootVolumeName() + ":");
    EXPECT_EQ(macsys::RootVolumeName(), "Computer");

    std::string posix;
    EXPECT_EQ(macsys::PosixPathFromHFSPath(folderHFS_ + "Pictures:Shots:", &posix), noErr);
    EXPECT_EQ(posix, dir_ / "Pictures/Shots");
    EXPECT_EQ(macsys::PosixPathFromHFSPath("Computer:", &posix), noErr);
    EXPECT_EQ(posix, "/");
    EXPECT_EQ(macsys::PosixPathFromHFSPath("cOMPUTER:", &posix), noErr)
        << "volume names ignore case";
    EXPECT_EQ(posix, "/");
}

struct PathFact {
    const char* label;
    std::string relative;  // appended to the test folder's HFS path
    OSErr expected;
};

class HFSPathFacts : public HFSTest, public ::testing::WithParamInterface<PathFact> {};

TEST_P(HFSPathFacts, PosixPathFromHFSPath)
{
    fs::create_directories(dir_ / "Pictures");
    writeFile(dir_ / "Pictures/a.tif", "x");
    std::string posix = "untouched";
    EXPECT_EQ(macsys::PosixPathFromHFSPath(folderHFS_ + GetParam().relative, &posix),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Facts, HFSPathFacts,
                         ::testing::Values(PathFact{"File", "Pictures:a.tif", noErr},
                                           PathFact{"Folder", "Pictures:", noErr},
                                           PathFact{"FolderWithoutColon", "Pictures", noErr},
                                           PathFact{"MissingFile", "Pictures:b.tif", fnfErr},
                                           PathFact{"MissingFolderOnTheWay", "Nothing:a.tif",
                                                    dirNFErr},
                                           PathFact{"FileAsFolder", "Pictures:a.tif:", dirNFErr},
                                           PathFact{"FileOnTheWay", "Pictures:a.tif:b", dirNFErr},
                                           PathFact{"UpAndDown", "Pictures::Pictures:a.tif", noErr},
                                           PathFact{"DotDotIsNoName", "..:x", bdNamErr}),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(HFSTest, UnknownVolumeAndBadPaths)
{
    std::string posix = "untouched";
    EXPECT_EQ(macsys::PosixPathFromHFSPath("No Such Volume 42:a.tif", &posix), nsvErr);
    EXPECT_EQ(macsys::PosixPathFromHFSPath(":relative:path", &posix), bdNamErr);
    EXPECT_EQ(macsys::PosixPathFromHFSPath("no colon at all", &posix), bdNamErr);
    EXPECT_EQ(posix, "untouched");
    FSSpec spec = poisonedSpec();
    EXPECT_EQ(macsys::FSSpecFromHFSPath("No Such Volume 42:", &spec), nsvErr);
    EXPECT_EQ(spec.vRefNum, SInt16(0xEEEE));
}

// ---- FSSpec facts -------------------------------------------------------------

TEST_F(HFSTest, VolumeFSSpec)
{
    FSSpec spec = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromHFSPath("Computer:", &spec), noErr);
    EXPECT_EQ(spec.vRefNum, -100);
    EXPECT_EQ(SInt32(spec.parID), fsRtParID);
    EXPECT_EQ(nameOf(spec), "Computer");
    std::string posix;
    EXPECT_EQ(macsys::PosixPathFromFSSpec(spec, &posix), noErr);
    EXPECT_EQ(posix, "/");
    FSSpec made = poisonedSpec();
    std::string name = pascal("Computer");
    EXPECT_EQ(FSMakeFSSpec(-100, fsRtParID, asStr255(name), &made), noErr);
    EXPECT_EQ(std::memcmp(&made, &spec, 6 + 9), 0);
    // The volume's own catalog entry: its root folder, id fsRtDirID.
    CInfoPBRec pb;
    std::memset(&pb, kPoison, sizeof pb);
    pb.dirInfo.ioVRefNum = -100;
    pb.dirInfo.ioDrDirID = fsRtParID;
    pb.dirInfo.ioNamePtr = spec.name;
    pb.dirInfo.ioFDirIndex = 0;
    EXPECT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(pb.dirInfo.ioFlAttrib & 0x10, 0x10);
    EXPECT_EQ(pb.dirInfo.ioDrDirID, fsRtDirID);
    EXPECT_EQ(pb.dirInfo.ioDrParID, fsRtParID);
    // A file directly in a volume's root folder has parent fsRtDirID.
    FSSpec tmp = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath("/tmp", &tmp), noErr);
    if (tmp.vRefNum == -100) {
        EXPECT_EQ(SInt32(tmp.parID), fsRtDirID);
        EXPECT_EQ(nameOf(tmp), "tmp");
    }
}

TEST_F(HFSTest, MissingFileGivesFnfErrWithSpecFilledIn)
{
    FSSpec spec = poisonedSpec();
    std::string hfs = folderHFS_ + "new file.tif";
    EXPECT_EQ(macsys::FSSpecFromHFSPath(hfs.c_str(), &spec), fnfErr);
    EXPECT_EQ(nameOf(spec), "new file.tif");
    FSSpec folder = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_.path(), &folder), noErr);
    EXPECT_EQ(spec.vRefNum, folder.vRefNum);
    FSRef ref;
    std::memset(&ref, kPoison, sizeof ref);
    EXPECT_EQ(FSpMakeFSRef(&spec, &ref), fnfErr);
    EXPECT_EQ(ref.hidden[0], kPoison);
    // Creating the file makes the same FSSpec name it.
    writeFile(dir_ / "new file.tif", "now");
    EXPECT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
    EXPECT_EQ(macsys::PosixPathFromFSRef(ref), dir_ / "new file.tif");
}

TEST_F(HFSTest, FSMakeFSSpecFacts)
{
    fs::create_directories(dir_ / "Pictures");
    writeFile(dir_ / "Pictures/a.tif", "x");
    FSSpec folder = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "Pictures", &folder), noErr);
    FSCatalogInfo info;
    std::memset(&info, kPoison, sizeof info);
    FSRef folderRef = {};
    ASSERT_EQ(FSpMakeFSRef(&folder, &folderRef), noErr);
    ASSERT_EQ(FSGetCatalogInfo(&folderRef, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr),
              noErr);
    SInt32 picturesID = SInt32(info.nodeID);

    struct Case {
        const char* label;
        SInt16 vRefNum;
        SInt32 dirID;
        std::string name;
        OSErr expected;
        std::string expectedName;
    };
    std::string full = folderHFS_ + "Pictures:a.tif";
    for (const Case& c : {
             Case{"NameInFolder", folder.vRefNum, picturesID, "a.tif", noErr, "a.tif"},
             Case{"PartialPath", folder.vRefNum, folder.parID, ":Pictures:a.tif", noErr, "a.tif"},
             Case{"FullPathIgnoresVolumeAndFolder", 0, 0, full, noErr, "a.tif"},
             Case{"MissingName", folder.vRefNum, picturesID, "b.tif", fnfErr, "b.tif"},
             Case{"FolderItself", folder.vRefNum, picturesID, "", noErr, "Pictures"},
             Case{"UnknownFolderId", folder.vRefNum, 0x7FFFFFF0, "a.tif", dirNFErr, ""},
             Case{"UnknownVolume", -32000, 5, "a.tif", nsvErr, ""},
         }) {
        FSSpec spec = poisonedSpec();
        std::string p = pascal(c.name);
        EXPECT_EQ(FSMakeFSSpec(c.vRefNum, c.dirID, asStr255(p), &spec), c.expected) << c.label;
        if (c.expected == noErr || c.expected == fnfErr) {
            EXPECT_EQ(nameOf(spec), c.expectedName) << c.label;
        } else {
            EXPECT_EQ(spec.vRefNum, SInt16(0xEEEE)) << c.label << ": spec written on failure";
        }
    }
}

// ---- PBGetCatInfoSync -------------------------------------------------------------

CInfoPBRec poisonedBlock()
{
    CInfoPBRec pb;
    std::memset(&pb, kPoison, sizeof pb);
    return pb;
}

TEST_F(HFSTest, PBGetCatInfoSyncOfAFile)
{
    writeFile(dir_ / "a.tif", std::string("II*\0", 4) + std::string(96, 'x'));
    FSSpec spec = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "a.tif", &spec), noErr);
    CInfoPBRec pb = poisonedBlock();
    pb.hFileInfo.ioVRefNum = spec.vRefNum;
    pb.hFileInfo.ioDirID = spec.parID;
    pb.hFileInfo.ioNamePtr = spec.name;
    pb.hFileInfo.ioFDirIndex = 0;
    EXPECT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(pb.hFileInfo.ioResult, noErr);
    EXPECT_EQ(pb.hFileInfo.ioFlAttrib & 0x10, 0);
    EXPECT_EQ(pb.hFileInfo.ioFlLgLen, 100);
    EXPECT_EQ(pb.hFileInfo.ioFlRLgLen, 0);
    EXPECT_EQ(pb.hFileInfo.ioFlParID, SInt32(spec.parID));
    EXPECT_EQ(OSType(pb.hFileInfo.ioFlFndrInfo.fdType), FOUR_CHAR_CODE("TIFF"));
    EXPECT_EQ(OSType(pb.hFileInfo.ioFlFndrInfo.fdCreator), FOUR_CHAR_CODE("????"));
    EXPECT_NE(pb.hFileInfo.ioFlMdDat, 0u);
    EXPECT_EQ(nameOf(spec), "a.tif") << "the name is not written back for ioFDirIndex 0";

    fs::remove(dir_ / "a.tif");
    pb = poisonedBlock();
    pb.hFileInfo.ioVRefNum = spec.vRefNum;
    pb.hFileInfo.ioDirID = spec.parID;
    pb.hFileInfo.ioNamePtr = spec.name;
    pb.hFileInfo.ioFDirIndex = 0;
    EXPECT_EQ(PBGetCatInfoSync(&pb), fnfErr);
    EXPECT_EQ(pb.hFileInfo.ioResult, fnfErr);
}

TEST_F(HFSTest, PBGetCatInfoSyncOfAFolderAndItsItems)
{
    fs::create_directories(dir_ / "Apps");
    writeFile(dir_ / "Apps/b.desktop", "[Desktop Entry]\n");
    writeFile(dir_ / "Apps/a.png", "\x89PNG\r\n\x1A\n");
    FSSpec folder = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "Apps", &folder), noErr);
    CInfoPBRec pb = poisonedBlock();
    Str63 name = {};
    pb.dirInfo.ioVRefNum = folder.vRefNum;
    pb.dirInfo.ioDrDirID = folder.parID;
    pb.dirInfo.ioNamePtr = folder.name;
    pb.dirInfo.ioFDirIndex = 0;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(pb.dirInfo.ioFlAttrib & 0x10, 0x10);
    EXPECT_EQ(pb.dirInfo.ioDrNmFls, 2);
    EXPECT_EQ(pb.dirInfo.ioDrParID, SInt32(folder.parID));
    SInt32 appsID = pb.dirInfo.ioDrDirID;

    // Items by index, in name order; the name comes back.
    struct Item {
        SInt16 index;
        OSErr expected;
        const char* name;
        OSType type;
    };
    for (Item item :
         {Item{1, noErr, "a.png", FOUR_CHAR_CODE("PNGf")},
          Item{2, noErr, "b.desktop", FOUR_CHAR_CODE("APPL")}, Item{3, fnfErr, "", 0}}) {
        pb = poisonedBlock();
        std::memset(name, kPoison, sizeof name);
        pb.hFileInfo.ioVRefNum = folder.vRefNum;
        pb.hFileInfo.ioDirID = appsID;
        pb.hFileInfo.ioNamePtr = name;
        pb.hFileInfo.ioFDirIndex = item.index;
        EXPECT_EQ(PBGetCatInfoSync(&pb), item.expected) << item.index;
        if (item.expected == noErr) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), item.name);
            EXPECT_EQ(OSType(pb.hFileInfo.ioFlFndrInfo.fdType), item.type);
            EXPECT_EQ(pb.hFileInfo.ioFlParID, appsID);
        }
    }
    // ioFDirIndex < 0: the folder ioDirID itself.
    pb = poisonedBlock();
    std::memset(name, kPoison, sizeof name);
    pb.dirInfo.ioVRefNum = folder.vRefNum;
    pb.dirInfo.ioDrDirID = appsID;
    pb.dirInfo.ioNamePtr = name;
    pb.dirInfo.ioFDirIndex = -1;
    ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
    EXPECT_EQ(pb.dirInfo.ioDrDirID, appsID);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Apps");
}

// ---- FSGetCatalogInfo ------------------------------------------------------------

TEST_F(HFSTest, FSGetCatalogInfoGivesFSSpecNameAndParent)
{
    writeFile(dir_ / "a:b.tif", "x");
    FSRef ref;
    ASSERT_EQ(macsys::FSRefFromPosixPath(dir_ / "a:b.tif", &ref), noErr);
    FSSpec spec = poisonedSpec();
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
    FSSpec expected = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "a:b.tif", &expected), noErr);
    EXPECT_EQ(std::memcmp(&spec, &expected, 6 + 1 + spec.name[0]), 0);
    EXPECT_EQ(nameOf(spec), "a/b.tif");

    HFSUniStr255 name;
    std::memset(&name, kPoison, sizeof name);
    FSRef parent;
    std::memset(&parent, kPoison, sizeof parent);
    FSCatalogInfo info;
    std::memset(&info, kPoison, sizeof info);
    ASSERT_EQ(FSGetCatalogInfo(&ref,
                               kFSCatInfoNodeFlags | kFSCatInfoParentDirID | kFSCatInfoDataSizes |
                                   kFSCatInfoVolume | kFSCatInfoFinderInfo,
                               &info, &name, nullptr, &parent),
              noErr);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name.unicode), name.length), u"a/b.tif");
    EXPECT_EQ(macsys::PosixPathFromFSRef(parent), dir_.path());
    EXPECT_EQ(info.nodeFlags & kFSNodeIsDirectoryMask, 0);
    EXPECT_EQ(info.parentDirID, UInt32(SInt32(spec.parID)));
    EXPECT_EQ(info.volume, spec.vRefNum);
    EXPECT_EQ(info.dataLogicalSize, 1u);
    EXPECT_EQ(info.nodeID, 0xEEEEEEEEu) << "a field not asked for is left alone";
    FInfo finder;
    std::memcpy(&finder, info.finderInfo, sizeof finder);
    EXPECT_EQ(OSType(finder.fdType), FOUR_CHAR_CODE("TIFF"));

    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoAccessDate, &info, nullptr, nullptr, nullptr),
              errFSBadInfoBitmap);
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr),
              errFSBadInfoBitmap)
        << "files have no node ids here";

    fs::remove(dir_ / "a:b.tif");
    spec = poisonedSpec();
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), fnfErr);
    EXPECT_EQ(spec.vRefNum, SInt16(0xEEEE));
}

TEST_F(HFSTest, VolumeRootHasNoParent)
{
    FSRef root, parent;
    ASSERT_EQ(macsys::FSRefFromPosixPath("/", &root), noErr);
    std::memset(&parent, kPoison, sizeof parent);
    FSSpec spec = poisonedSpec();
    ASSERT_EQ(FSGetCatalogInfo(&root, kFSCatInfoNone, nullptr, nullptr, &spec, &parent), noErr);
    EXPECT_EQ(SInt32(spec.parID), fsRtParID);
    EXPECT_EQ(nameOf(spec), "Computer");
    EXPECT_FALSE(macsys::FSRefIsValid(parent));
    EXPECT_EQ(macsys::CheckFSRef(parent), errFSBadFSRef);
}

// ---- Finder info --------------------------------------------------------------------

struct KindCase {
    const char* label;
    std::string name;
    std::string bytes;
    bool executable;
    OSType type;
};

class FinderTypes : public HFSTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FinderTypes, DerivedFromKind)
{
    const KindCase& c = GetParam();
    std::string path = dir_ / c.name;
    writeFile(path, c.bytes);
    if (c.executable)
        fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
    FSSpec spec = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(path, &spec), noErr);
    FInfo info;
    std::memset(&info, kPoison, sizeof info);
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(OSType(info.fdType), c.type);
    EXPECT_EQ(OSType(info.fdCreator), FOUR_CHAR_CODE("????"));
    EXPECT_EQ(UInt16(info.fdFlags), c.name[0] == '.' ? kIsInvisible : 0);
    EXPECT_EQ(SInt16(info.fdLocation.v), 0);
    EXPECT_EQ(SInt16(info.fdFldr), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FinderTypes,
    ::testing::Values(
        KindCase{"TiffLittle", "a.bin", std::string("II*\0\x08\0\0\0", 8), false,
                 FOUR_CHAR_CODE("TIFF")},
        KindCase{"TiffBig", "a", std::string("MM\0*\0\0\0\x08", 8), false, FOUR_CHAR_CODE("TIFF")},
        KindCase{"EpsText", "a.ps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1 1\n", false,
                 FOUR_CHAR_CODE("EPSF")},
        KindCase{"EpsDosHeader", "a", std::string("\xC5\xD0\xD3\xC6\x1E\0\0\0", 8), false,
                 FOUR_CHAR_CODE("EPSF")},
        KindCase{"PostScriptNotEps", "a.ps", "%!PS-Adobe-3.0\n", false, FOUR_CHAR_CODE("????")},
        KindCase{"Jpeg", "photo", "\xFF\xD8\xFF\xE0", false, FOUR_CHAR_CODE("JPEG")},
        KindCase{"Photoshop", "layers", "8BPS\0\x01", false, FOUR_CHAR_CODE("8BPS")},
        KindCase{"Png", "x", "\x89PNG\r\n\x1A\n", false, FOUR_CHAR_CODE("PNGf")},
        KindCase{"Gif", "x", "GIF89a", false, FOUR_CHAR_CODE("GIFf")},
        KindCase{"BytesWinOverExtension", "really-a-png.tif", "\x89PNG\r\n\x1A\n", false,
                 FOUR_CHAR_CODE("PNGf")},
        KindCase{"ExtensionWhenBytesSayNothing", "empty.TIFF", "", false, FOUR_CHAR_CODE("TIFF")},
        KindCase{"EpsByExtension", "drawing.eps", "garbage", false, FOUR_CHAR_CODE("EPSF")},
        KindCase{"DesktopEntry", "gimp.desktop", "[Desktop Entry]\nType=Application\n", false,
                 FOUR_CHAR_CODE("APPL")},
        KindCase{"ElfProgram", "tool",
                 "\x7F"
                 "ELF\x02\x01",
                 true, FOUR_CHAR_CODE("APPL")},
        KindCase{"Script", "run", "#!/bin/sh\n", true, FOUR_CHAR_CODE("APPL")},
        KindCase{"ScriptNotExecutable", "run", "#!/bin/sh\n", false, FOUR_CHAR_CODE("????")},
        KindCase{"ExecuteBitAloneIsNoProgram", "notes.txt", "hello", true, FOUR_CHAR_CODE("????")},
        KindCase{"Unknown", "notes.txt", "hello", false, FOUR_CHAR_CODE("????")},
        KindCase{"HiddenFile", ".profile.jpg", "\xFF\xD8\xFF", false, FOUR_CHAR_CODE("JPEG")}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(HFSTest, StoredFinderInfoWins)
{
    std::string path = dir_ / "a.tif";
    writeFile(path, "II*");
    FSSpec spec = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(path, &spec), noErr);
    FInfo stored{FOUR_CHAR_CODE("TEXT"), FOUR_CHAR_CODE("ttxt"), kIsStationery, {10, 20}, 0};
    OSErr err = FSpSetFInfo(&spec, &stored);
    if (err == wrgVolTypErr)
        GTEST_SKIP() << "this file system keeps no user extended attributes";
    ASSERT_EQ(err, noErr);
    FInfo info;
    std::memset(&info, kPoison, sizeof info);
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(OSType(info.fdType), FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(OSType(info.fdCreator), FOUR_CHAR_CODE("ttxt"));
    EXPECT_EQ(UInt16(info.fdFlags), kIsStationery);
    EXPECT_EQ(SInt16(info.fdLocation.v), 10);
    EXPECT_EQ(SInt16(info.fdLocation.h), 20);
    // Kept big-endian, as HFS keeps Finder info.
    unsigned char raw[32];
    ASSERT_EQ(getxattr(path.c_str(), "user.macsys.FinderInfo", raw, sizeof raw), 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 8), "TEXTttxt");
}

TEST_F(HFSTest, FinderInfoFacts)
{
    fs::create_directories(dir_ / "Folder");
    FSSpec folder = poisonedSpec(), missing = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "Folder", &folder), noErr);
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "gone.tif", &missing), fnfErr);
    FInfo info;
    std::memset(&info, kPoison, sizeof info);
    EXPECT_EQ(FSpGetFInfo(&folder, &info), fnfErr);
    EXPECT_EQ(FSpGetFInfo(&missing, &info), fnfErr);
    EXPECT_EQ(FSpGetFInfo(nullptr, &info), paramErr);
    EXPECT_EQ(OSType(info.fdType), 0xEEEEEEEEu);
}

// ---- directory ids between processes -----------------------------------------------

TEST_F(HFSTest, DirectoryIdsOutliveTheProcess)
{
    fs::create_directories(dir_ / "Saved/Apps");
    writeFile(dir_ / "Saved/Apps/viewer.desktop", "[Desktop Entry]\n");
    FSSpec spec = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "Saved/Apps/viewer.desktop", &spec), noErr);
    FSSpec stored = spec;  // as a preferences file keeps it

    macsys::ForgetDirectoryIds();  // as the next process starts
    std::string posix;
    EXPECT_EQ(macsys::PosixPathFromFSSpec(stored, &posix), noErr);
    EXPECT_EQ(posix, dir_ / "Saved/Apps/viewer.desktop");
}

// The record of ids is a cache: an id saved in a preferences file still names
// its folder however the record was lost, and the record is written again.
struct LostRecordCase {
    const char* label;
    // Does to the record (at `file`, in the state folder `folder`) what was
    // done to it; the record then lives at the path it returns.
    std::string (*lose)(const std::string& folder, const std::string& file);
    bool rewritten;  // the record can be written again where it is
};

const LostRecordCase kLostRecords[] = {
    {"Deleted",
     [](const std::string&, const std::string& file) {
         fs::remove(file);
         return file;
     },
     true},
    {"Emptied",
     [](const std::string&, const std::string& file) {
         writeFile(file, "");
         return file;
     },
     true},
    {"Garbled",
     [](const std::string&, const std::string& file) {
         writeFile(file,
                   std::string("\x89\0\xff 7 /no\n-1 x y\n\n", 16) + std::string(300, '\xee'));
         return file;
     },
     true},
    {"AFolderInItsPlace",
     [](const std::string&, const std::string& file) {
         fs::remove(file);
         fs::create_directories(file + "/inside");
         return file;
     },
     false},
    {"StateFolderCleared",
     [](const std::string& folder, const std::string& file) {
         fs::remove_all(folder);
         return file;
     },
     true},
    {"StateHomeIsAPlainFile",
     [](const std::string& folder, const std::string&) {
         fs::remove_all(folder);
         writeFile(folder, "not a folder");
         return folder + "/directory-ids";
     },
     false},
};

void PrintTo(const LostRecordCase& row, std::ostream* os) { *os << row.label; }

class LostRecordTest : public HFSTest, public ::testing::WithParamInterface<LostRecordCase> {};

TEST_P(LostRecordTest, SavedIdsStillNameTheirFolders)
{
    const std::string state = dir_ / "state";
    const std::string file = state + "/directory-ids";
    fs::create_directories(state);
    // As a process starts: no ids of folders that earlier tests made and
    // removed (whose inode numbers the file system hands out again).
    macsys::ForgetDirectoryIds();
    macsys::SetDirectoryIdFile(file);
    fs::create_directories(dir_ / "Saved/Apps");
    writeFile(dir_ / "Saved/Apps/viewer.desktop", "[Desktop Entry]\n");
    FSSpec stored = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "Saved/Apps/viewer.desktop", &stored), noErr);
    ASSERT_NE(zptest::ReadFile(file).find(dir_ / "Saved/Apps"), std::string::npos);

    const std::string lostAt = GetParam().lose(state, file);
    macsys::ForgetDirectoryIds();  // the next process
    macsys::SetDirectoryIdFile(lostAt);
    std::string posix;
    EXPECT_EQ(macsys::PosixPathFromFSSpec(stored, &posix), noErr);
    EXPECT_EQ(posix, dir_ / "Saved/Apps/viewer.desktop");
    if (GetParam().rewritten) {
        EXPECT_NE(zptest::ReadFile(lostAt).find(dir_ / "Saved/Apps"), std::string::npos);
    }

    // Made again, the id is the same.
    macsys::ForgetDirectoryIds();
    FSSpec again = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "Saved/Apps/viewer.desktop", &again), noErr);
    EXPECT_EQ(SInt32(again.parID), SInt32(stored.parID));
}

INSTANTIATE_TEST_SUITE_P(Ways, LostRecordTest, ::testing::ValuesIn(kLostRecords),
                         [](const ::testing::TestParamInfo<LostRecordCase>& row) {
                             return std::string(row.param.label);
                         });

TEST_F(HFSTest, TheRecordIsPrunedOfGoneFoldersAndLinesSaidBefore)
{
    fs::create_directories(dir_ / "Kept");
    fs::create_directories(dir_ / "Other");
    fs::create_directories(dir_ / "state");
    writeFile(dir_ / "Kept/a.tif", "x");
    writeFile(dir_ / "Other/b.tif", "x");
    const std::string file = dir_ / "state/directory-ids";
    const std::string kept = "-100 4242 " + (dir_ / "Kept") + "\n";
    writeFile(file, kept + kept + "-100 5151 " + (dir_ / "Gone") + "\n" + "-100 4242 " +
                        (dir_ / "Other") + "\n" + "-100 6161 " + (dir_ / "Gone/Deeper") + "\n" +
                        "torn line\n");
    macsys::SetDirectoryIdFile(file);
    FSSpec spec = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "Kept/a.tif", &spec), noErr);
    EXPECT_EQ(SInt32(spec.parID), 4242);
    // Pruned at the first load; the folder the load made an id for follows.
    const std::string record = zptest::ReadFile(file);
    EXPECT_EQ(record.substr(0, kept.size()), kept);
    EXPECT_EQ(record.find("Gone"), std::string::npos);
    EXPECT_EQ(record.find(kept, 1), std::string::npos);
    EXPECT_EQ(record.find("4242 " + (dir_ / "Other")), std::string::npos);
    EXPECT_EQ(record.find("torn"), std::string::npos);
    // Nothing is said twice however often the ids are asked for again.
    for (int i = 0; i < 3; ++i) {
        macsys::ForgetDirectoryIds();
        ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "Other/b.tif", &spec), noErr);
        ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "Kept/a.tif", &spec), noErr);
    }
    const std::string again = zptest::ReadFile(file);
    size_t lines = 0;
    for (size_t at = again.find(dir_ / "Other"); at != std::string::npos;
         at = again.find(dir_ / "Other", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << again;
}

TEST_F(HFSTest, AFolderRenamedWhileTheRecordWasLostIsFoundByItsId)
{
    macsys::ForgetDirectoryIds();  // as a process starts
    fs::create_directories(dir_ / "Saved/Apps");
    writeFile(dir_ / "Saved/Apps/viewer.desktop", "[Desktop Entry]\n");
    FSSpec stored = poisonedSpec();
    ASSERT_EQ(macsys::FSSpecFromPosixPath(dir_ / "Saved/Apps/viewer.desktop", &stored), noErr);
    struct stat folder {};
    ASSERT_EQ(stat((dir_ / "Saved/Apps").c_str(), &folder), 0);
    if (uint64_t(SInt32(stored.parID)) != uint64_t(folder.st_ino))
        GTEST_SKIP() << "this file system does not keep its folders' numbers";

    fs::rename(dir_ / "Saved/Apps", dir_ / "Saved/Programs");
    macsys::ForgetDirectoryIds();
    macsys::SetDirectoryIdFile(dir_ / "elsewhere");
    std::string posix;
    EXPECT_EQ(macsys::PosixPathFromFSSpec(stored, &posix), noErr);
    EXPECT_EQ(posix, dir_ / "Saved/Programs/viewer.desktop");
}

}  // namespace
