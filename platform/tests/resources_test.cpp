// Resource Manager: the chain of resource folders, resources read into
// handles, string lists, and the string-list file format.
#include <MacMemory.h>
#include <Navigation.h>
#include <Resources.h>
#include <platform/FaultInjection.h>
#include <platform/ResourceFiles.h>
#include <platform/StringList.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/CaseName.h"
#include "support/TempDir.h"

namespace {

constexpr unsigned char kPoison = 0xBE;
constexpr ResType kPICT = FOUR_CHAR_CODE("PICT");
constexpr ResType kSTRList = FOUR_CHAR_CODE("STR#");

std::string Bytes(Handle h) { return std::string(*h, std::size_t(GetHandleSize(h))); }

std::string IndString(SInt16 list, SInt16 index)
{
    Str255 out;
    std::fill(std::begin(out), std::end(out), kPoison);
    GetIndString(out, list, index);
    return std::string(reinterpret_cast<const char*>(out) + 1, out[0]);
}

// Two resource folders: `lower` opened first, `upper` above it in the
// chain. Every test leaves the chain as it found it and no handle alive.
class ResourcesTest : public testing::Test {
protected:
    void SetUp() override
    {
        handles_ = macsys::LiveHandleCount();
        std::filesystem::create_directories(lowerDir());
        std::filesystem::create_directories(upperDir());
    }
    void TearDown() override
    {
        if (upper_ > 0)
            macsys::CloseResourceFolder(upper_);
        if (lower_ > 0)
            macsys::CloseResourceFolder(lower_);
        UseResFile(0);
        EXPECT_EQ(macsys::LiveHandleCount(), handles_) << "a resource handle is still alive";
    }
    std::filesystem::path lowerDir() const { return dir_.path() / "lower"; }
    std::filesystem::path upperDir() const { return dir_.path() / "upper"; }
    void writeLower(const std::string& name, std::string_view bytes)
    {
        dir_.write("lower/" + name, bytes);
    }
    void writeUpper(const std::string& name, std::string_view bytes)
    {
        dir_.write("upper/" + name, bytes);
    }
    void openBoth()
    {
        lower_ = macsys::OpenResourceFolder(lowerDir());
        upper_ = macsys::OpenResourceFolder(upperDir());
        ASSERT_GT(lower_, 0);
        ASSERT_GT(upper_, lower_);
        UseResFile(upper_);
    }

    zptest::TempDir dir_;
    SInt16 lower_ = -1, upper_ = -1;
    long handles_ = 0;
};

TEST_F(ResourcesTest, ChainFacts)
{
    EXPECT_EQ(macsys::OpenResourceFolder(dir_.path() / "absent"), -1);
    openBoth();
    EXPECT_EQ(macsys::OpenResourceFolder(upperDir()), upper_) << "same folder, same reference";
    EXPECT_EQ(CurResFile(), upper_);
    UseResFile(4000);
    EXPECT_EQ(ResError(), resFNotFound);
    EXPECT_EQ(CurResFile(), upper_) << "an unknown reference changes nothing";
    EXPECT_EQ(ResError(), noErr);
    macsys::CloseResourceFolder(upper_);
    upper_ = -1;
    EXPECT_EQ(CurResFile(), 0) << "closing the current file makes the system file current";
    UseResFile(0);
    EXPECT_EQ(ResError(), noErr);
}

TEST_F(ResourcesTest, RawResourceStaysLoadedUntilReleased)
{
    writeUpper("PICT-23339.bin", std::string("\x00\x0A"
                                             "abc",
                                             5));
    openBoth();
    Handle h = GetResource(kPICT, 23339);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 5);
    EXPECT_EQ(Bytes(h), std::string("\x00\x0A"
                                    "abc",
                                    5));
    EXPECT_EQ(GetResource(kPICT, 23339), h) << "a loaded resource is handed out again";
    EXPECT_EQ(HomeResFile(h), upper_);
    ReleaseResource(h);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(HomeResFile(h), -1);
    EXPECT_EQ(ResError(), resNotFound);
    ReleaseResource(h);  // no longer a resource
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(GetResource(kPICT, 1), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
}

// One resource folder serves the modules of every architecture: a type
// list is stored big-endian, as a resource fork holds it, and handed out in
// the host's byte order; a count past the bytes there reads no further.
TEST_F(ResourcesTest, ATypeListIsHandedOutInTheHostsByteOrder)
{
    writeUpper("open-1.bin", std::string("????\0\0\0\x02"
                                         "APPLTEXT",
                                         16));
    writeUpper("open-2.bin", std::string("????\0\0\0\x09"
                                         "APPL",
                                         12));
    openBoth();
    for (ResID id : {1, 2}) {
        Handle h = GetResource(FOUR_CHAR_CODE("open"), id);
        ASSERT_NE(h, nullptr);
        const auto& list = **reinterpret_cast<NavTypeListHandle>(h);
        EXPECT_EQ(list.componentSignature, FOUR_CHAR_CODE("????"));
        EXPECT_EQ(list.osTypeCount, id == 1 ? 2 : 9);
        OSType first;
        std::memcpy(&first, *h + offsetof(NavTypeList, osType), 4);
        EXPECT_EQ(first, FOUR_CHAR_CODE("APPL"));
        if (id == 1) {
            OSType second;
            std::memcpy(&second, *h + offsetof(NavTypeList, osType) + 4, 4);
            EXPECT_EQ(second, FOUR_CHAR_CODE("TEXT"));
        }
    }
}

TEST_F(ResourcesTest, SearchGoesDownTheChainFromTheCurrentFile)
{
    writeLower("PICT-1.bin", "lower 1");
    writeLower("PICT-2.bin", "lower 2");
    writeUpper("PICT-2.bin", "upper 2");
    writeUpper("PICT-3.bin", "upper 3");
    openBoth();

    Handle one = GetResource(kPICT, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(Bytes(one), "lower 1");
    EXPECT_EQ(HomeResFile(one), lower_);
    Handle two = GetResource(kPICT, 2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(Bytes(two), "upper 2") << "the upper file hides the lower one";
    EXPECT_EQ(Get1Resource(kPICT, 1), nullptr) << "Get1Resource looks at the current file only";
    EXPECT_EQ(ResError(), resNotFound);

    UseResFile(lower_);
    EXPECT_EQ(GetResource(kPICT, 3), nullptr) << "files above the current one are not searched";
    Handle lowerTwo = Get1Resource(kPICT, 2);
    ASSERT_NE(lowerTwo, nullptr);
    EXPECT_EQ(Bytes(lowerTwo), "lower 2");

    UseResFile(0);
    EXPECT_EQ(GetResource(kPICT, 1), nullptr) << "the system file holds no resources";
    // Closing the folders (in TearDown) releases the three loaded handles.
}

TEST_F(ResourcesTest, DetachedResourceBelongsToTheCaller)
{
    writeUpper("PICT-5.bin", "five");
    openBoth();
    Handle h = GetResource(kPICT, 5);
    ASSERT_NE(h, nullptr);
    DetachResource(h);
    EXPECT_EQ(ResError(), noErr);
    Handle again = GetResource(kPICT, 5);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, h) << "a detached resource is read again";
    DisposeHandle(h);
    ReleaseResource(again);
}

TEST_F(ResourcesTest, NamesOfUnusualTypesAndIds)
{
    writeUpper("PICT--4000.bin", "negative id");
    writeUpper("snd -1.bin", "blank in the type");
    writeUpper("\xC2\xA9"
               "abc-7.bin",
               "Mac Roman 0xA9 in the type, UTF-8 in the name");
    openBoth();
    struct Case {
        ResType type;
        ResID id;
        const char* bytes;
    };
    for (const auto& c :
         {Case{kPICT, -4000, "negative id"}, Case{FOUR_CHAR_CODE("snd "), 1, "blank in the type"},
          Case{0xA9616263, 7, "Mac Roman 0xA9 in the type, UTF-8 in the name"}}) {
        Handle h = GetResource(c.type, c.id);
        ASSERT_NE(h, nullptr) << c.bytes;
        EXPECT_EQ(Bytes(h), c.bytes);
        ReleaseResource(h);
    }
    EXPECT_EQ(GetResource(FOUR_CHAR_CODE("a/bc"), 1), nullptr);
    EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(ResourcesTest, FailedAllocationLoadsNothing)
{
    writeUpper("PICT-9.bin", "nine");
    openBoth();
    {
        macsys::ScopedFault fault(macsys::Call::NewHandle, 1, memFullErr, false);
        EXPECT_EQ(GetResource(kPICT, 9), nullptr);
        EXPECT_EQ(ResError(), memFullErr);
    }
    Handle h = GetResource(kPICT, 9);
    ASSERT_NE(h, nullptr) << "the failure is not remembered";
    ReleaseResource(h);
}

// Master.strings of the tests: list 23333 with a gap at 2 and entries that
// need conversion, and list 7 in the lower file only.
constexpr const char* kStrings = "# test strings\n"
                                 "[23333]\n"
                                 "1\t%ImageData:\n"
                                 "3\t \xE2\x80\x93 \n"          // blank, en dash, blank
                                 "4\t\xCE\xB1.tif\n"            // Greek alpha: no Mac Roman byte
                                 "5\tVarnoscope\xE2\x80\xA6\n"  // ellipsis
                                 "6\ttab\\there\n";

struct IndStringCase {
    const char* name;
    SInt16 list, index;
    std::string text;
    OSErr error;
    friend void PrintTo(const IndStringCase& c, std::ostream* os) { *os << c.name; }
};

class GetIndStringTest : public ResourcesTest, public testing::WithParamInterface<IndStringCase> {};

TEST_P(GetIndStringTest, EntryAsPascalString)
{
    writeUpper("Master.strings", std::string(kStrings) + "9\t" + std::string(300, 'x') + "\n");
    writeLower("Master.strings", "[7]\n1\tlower list\n");
    openBoth();
    const auto& c = GetParam();
    EXPECT_EQ(IndString(c.list, c.index), c.text);
    EXPECT_EQ(ResError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Facts, GetIndStringTest,
    testing::Values(IndStringCase{"Plain", 23333, 1, "%ImageData:", noErr},
                    IndStringCase{"MacRomanEnDash", 23333, 3, " \xD0 ", noErr},
                    IndStringCase{"NotMacRomanStaysUTF8", 23333, 4, "\xCE\xB1.tif", noErr},
                    IndStringCase{"MacRomanEllipsis", 23333, 5, "Varnoscope\xC9", noErr},
                    IndStringCase{"Escape", 23333, 6, "tab\there", noErr},
                    IndStringCase{"TooLongIsEmpty", 23333, 9, "", noErr},
                    IndStringCase{"GapIsEmpty", 23333, 2, "", noErr},
                    IndStringCase{"PastTheEndIsEmpty", 23333, 10, "", noErr},
                    IndStringCase{"IndexZeroIsEmpty", 23333, 0, "", noErr},
                    IndStringCase{"LowerFileList", 7, 1, "lower list", noErr},
                    IndStringCase{"NoSuchList", 8, 1, "", resNotFound}),
    zptest::CaseName());

TEST_F(ResourcesTest, StringListAsClassicResource)
{
    writeUpper("Master.strings", "[23333]\n1\tab\n3\t\xE2\x80\x93\n");
    openBoth();
    Handle h = GetResource(kSTRList, 23333);
    ASSERT_NE(h, nullptr);
    // Count 3, then "ab", the empty entry 2, and the en dash as Mac Roman.
    EXPECT_EQ(Bytes(h), std::string("\x00\x03"
                                    "\x02"
                                    "ab"
                                    "\x00"
                                    "\x01\xD0",
                                    8));
    ReleaseResource(h);
}

TEST_F(ResourcesTest, StringListFileTakesPrecedenceAndIsReadWithinBounds)
{
    writeUpper("Master.strings", "[5]\n1\tfrom the text file\n");
    // Count 3 but only one whole string and a truncated second one.
    writeUpper("STR#-5.bin", std::string("\x00\x03"
                                         "\x03"
                                         "bin"
                                         "\x09"
                                         "cut",
                                         9));
    openBoth();
    EXPECT_EQ(IndString(5, 1), "bin");
    EXPECT_EQ(IndString(5, 2), "");
    EXPECT_EQ(IndString(5, 3), "");
}

TEST_F(ResourcesTest, MalformedStringsFileIsAMapError)
{
    writeUpper("Master.strings", "[23333]\n1\tfine\nnot an entry\n");
    writeUpper("PICT-1.bin", "still there");
    openBoth();
    testing::internal::CaptureStderr();
    EXPECT_EQ(IndString(23333, 1), "");
    const std::string diagnostic = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ResError(), mapReadErr);
    EXPECT_NE(diagnostic.find("line 3"), std::string::npos) << diagnostic;
    EXPECT_EQ(GetResource(kSTRList, 23333), nullptr);
    EXPECT_EQ(ResError(), mapReadErr);
    Handle h = GetResource(kPICT, 1);
    ASSERT_NE(h, nullptr) << "other resources of the file are still readable";
    ReleaseResource(h);
}

// The string-list format on its own.
struct ParseCase {
    const char* name;
    std::string text;
    macsys::StringLists lists;  // expected when `error` is empty
    std::string error;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class ParseStringListsTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseStringListsTest, ListsOrError)
{
    const auto& c = GetParam();
    macsys::StringLists lists;
    std::string error;
    const bool ok = macsys::ParseStringLists(c.text, &lists, &error);
    EXPECT_EQ(ok, c.error.empty()) << error;
    if (ok) {
        EXPECT_EQ(lists, c.lists);
    } else {
        EXPECT_EQ(error, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Format, ParseStringListsTest,
    testing::Values(
        ParseCase{"Empty", "", {}, ""},
        ParseCase{"CommentsAndBlanks", "# c\n\n[1]\n\n# c\n2\tb\n", {{1, {{2, "b"}}}}, ""},
        ParseCase{"HeaderOnly", "[23333]", {{23333, {}}}, ""},
        ParseCase{"NegativeListId", "[-4000]\n1\tx", {{-4000, {{1, "x"}}}}, ""},
        ParseCase{"CRLFAndBlanksKept", "[1]\r\n1\t a \r\n", {{1, {{1, " a "}}}}, ""},
        ParseCase{"EmptyText", "[1]\n1\t\n", {{1, {{1, ""}}}}, ""},
        ParseCase{"TabInText", "[1]\n1\ta\tb\n", {{1, {{1, "a\tb"}}}}, ""},
        ParseCase{"Escapes", "[1]\n1\t\\t\\n\\\\\n", {{1, {{1, "\t\n\\"}}}}, ""},
        ParseCase{"TwoLists", "[1]\n1\ta\n[2]\n1\tb\n", {{1, {{1, "a"}}}, {2, {{1, "b"}}}}, ""},
        ParseCase{"UnknownEscape",
                  "[1]\n1\t\\x\n",
                  {},
                  "line 2: unknown escape (only \\t, \\n and \\\\)"},
        ParseCase{"TrailingBackslash",
                  "[1]\n1\tx\\\n",
                  {},
                  "line 2: unknown escape (only \\t, \\n and \\\\)"},
        ParseCase{
            "EntryBeforeHeader", "1\ta\n", {}, "line 1: entry before any \"[<list id>]\" header"},
        ParseCase{
            "IndexZero", "[1]\n0\ta\n", {}, "line 2: an entry is \"<number from 1><TAB><text>\""},
        ParseCase{"NoTab", "[1]\n1 a\n", {}, "line 2: an entry is \"<number from 1><TAB><text>\""},
        ParseCase{"NumberTooLarge",
                  "[1]\n99999999999\ta\n",
                  {},
                  "line 2: an entry is \"<number from 1><TAB><text>\""},
        ParseCase{"BadHeader", "[x]\n", {}, "line 1: a list header is \"[<number>]\""},
        ParseCase{"LoneBracket", "[\n", {}, "line 1: a list header is \"[<number>]\""},
        ParseCase{"Twice", "[1]\n1\ta\n1\tb\n", {}, "line 3: entry given twice"},
        ParseCase{"NotUTF8", "[1]\n1\tcaf\xE9\n", {}, "line 2: text is not UTF-8"}),
    zptest::CaseName());

}  // namespace
