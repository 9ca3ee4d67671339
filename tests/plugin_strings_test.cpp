// Localized strings and the conversion of host text into length-prefixed
// strings.
#include <gtest/gtest.h>

#include <platform/MacRoman.h>

#include <cstring>

#include <string>

#include "PluginStrings.h"
#include "Q8_Library_CommonFunctions.h"
#include "inspect/FieldFormatting.h"
#include "support/CaseName.h"
#include "support/LinkedPlugin.h"

namespace {

std::string Text(const unsigned char* pascal)
{
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

class StringsTest : public zptest::LinkedPluginTest {
protected:
    void SetUp() override
    {
        LinkedPluginTest::SetUp();
        ASSERT_TRUE(startLinked());
    }

    // Converts a host string of `utf8` and disposes of it.
    std::string Convert(const std::string& utf8)
    {
        QXStringRef string = host().services().strings().make(utf8);
        unsigned char buffer[256];
        std::memset(buffer, 0xAA, sizeof buffer);  // poisoned
        GetLocalStringFromQXStringRef(string, reinterpret_cast<char*>(buffer), 1, -1);
        host().services().strings().dispose(string);
        return Text(buffer);
    }
};

TEST_F(StringsTest, FetchesEntriesOfTheStringList)
{
    unsigned char buffer[256];
    GETSTRING(buffer, 1, 255);
    EXPECT_EQ(Text(buffer), "%ImageData:");
    GETSTRING(buffer, 42, 255);
    EXPECT_EQ(Text(buffer), " dpi");
    // The entry's UTF-8 text comes back in Mac Roman: the ellipsis is 0xC9.
    GETSTRING(buffer, 45, 255);
    EXPECT_EQ(Text(buffer), "Other Application\xC9");
}

TEST_F(StringsTest, MissingEntryGivesTheEmptyString)
{
    for (long index : {0L, 2L, 999L, -1L}) {
        unsigned char buffer[256];
        std::memset(buffer, 0xAA, sizeof buffer);
        GETSTRING(buffer, index, 255);
        EXPECT_EQ(buffer[0], 0) << "entry " << index;
    }
}

TEST_F(StringsTest, ConvertsToMacRomanWhenItCanAndUTF8Otherwise)
{
    EXPECT_EQ(Convert("Caf\u00E9"), "Caf\x8E");
    // Greek has no Mac Roman form: the UTF-8 bytes come back.
    EXPECT_EQ(Convert("\u03B1lpha.tif"), "\xCE\xB1lpha.tif");
    EXPECT_EQ(Convert(""), "");
}

// Texts that do not fit 255 bytes are cut at a character boundary, in the
// encoding the whole text takes; the host reads the bytes back as the same
// text, cut, never empty and never garbled.
struct CutCase {
    const char* name;
    std::string utf8;      // the host's text
    std::string expected;  // the bytes of the length-prefixed string
    std::string shown;     // what the host reads back (UTF-8)
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

std::string Times(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

const std::string kAlpha = "\u03B1";        // 2 bytes of UTF-8
const std::string kHan = "\u65E5";          // 3 bytes
const std::string kPalette = "\U0001F3A8";  // 4 bytes, a surrogate pair in UTF-16
const std::string kEAcute = "\u00E9";       // Mac Roman 0x8E

const CutCase kCutCases[] = {
    {"MacRoman", "Caf" + kEAcute + ".tif", "Caf\x8E.tif", "Caf" + kEAcute + ".tif"},
    {"Greek", kAlpha + "\u03B2\u03B3.tif", "\xCE\xB1\xCE\xB2\xCE\xB3.tif",
     kAlpha + "\u03B2\u03B3.tif"},
    {"CJK", "sRGB " + kHan + "\u672C profile", "sRGB \xE6\x97\xA5\xE6\x9C\xAC profile",
     "sRGB " + kHan + "\u672C profile"},
    {"Emoji", kPalette + " art.tif", "\xF0\x9F\x8E\xA8 art.tif", kPalette + " art.tif"},
    {"Ascii254", std::string(254, 'x'), std::string(254, 'x'), std::string(254, 'x')},
    {"Ascii255", std::string(255, 'x'), std::string(255, 'x'), std::string(255, 'x')},
    {"Ascii256", std::string(256, 'x'), std::string(255, 'x'), std::string(255, 'x')},
    {"Ascii300", std::string(300, 'x'), std::string(255, 'x'), std::string(255, 'x')},
    {"MacRoman300", Times(kEAcute, 300), std::string(255, '\x8E'), Times(kEAcute, 255)},
    {"Greek254Bytes", Times(kAlpha, 127), Times("\xCE\xB1", 127), Times(kAlpha, 127)},
    {"Greek255Bytes", "a" + Times(kAlpha, 127), "a" + Times("\xCE\xB1", 127),
     "a" + Times(kAlpha, 127)},
    {"Greek256Bytes", "ab" + Times(kAlpha, 127), "ab" + Times("\xCE\xB1", 126),
     "ab" + Times(kAlpha, 126)},
    {"CJK300Characters", Times(kHan, 300), Times("\xE6\x97\xA5", 85), Times(kHan, 85)},
    {"Emoji300Characters", Times(kPalette, 300), Times("\xF0\x9F\x8E\xA8", 63),
     Times(kPalette, 63)},
    {"MixedGreekAfter300MacRoman", std::string(300, 'x') + kAlpha, std::string(255, 'x'),
     std::string(255, 'x')},
};

class CutTextTest : public StringsTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutTextTest, CutsAtACharacterBoundaryAndReadsBackAsTheSameText)
{
    std::string bytes = Convert(GetParam().utf8);
    EXPECT_EQ(bytes, GetParam().expected);
    EXPECT_EQ(macsys::PascalTextToUTF8(bytes), GetParam().shown);
    // As the window hands a row to the host.
    Str255 pascal;
    pascal[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(pascal + 1, bytes.data(), bytes.size());
    QXStringRef string = nullptr;
    ASSERT_EQ(XTCreateStringFromStr255(pascal, 0, pascal[0], &string), 0);
    EXPECT_EQ(host().services().strings().utf8(string).value_or("(no text)"), GetParam().shown);
    XTDisposeString(string);
}

INSTANTIATE_TEST_SUITE_P(Texts, CutTextTest, ::testing::ValuesIn(kCutCases), zptest::CaseName());

// A row of the picture window holds 254 bytes: a longer text is cut there,
// inside UTF-8 only at a character boundary.
struct RowCase {
    const char* name;
    std::string bytes;
    std::string expected;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowCutTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowCutTest, KeepsWholeCharacters)
{
    Str255 text;
    text[0] = static_cast<unsigned char>(GetParam().bytes.size());
    std::memcpy(text + 1, GetParam().bytes.data(), GetParam().bytes.size());
    PictureInfoRow row;
    std::memset(row, 0xAA, sizeof row);
    SetRow(row, text);
    EXPECT_EQ(Text(row), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowCutTest,
    ::testing::Values(RowCase{"Ascii254", std::string(254, 'x'), std::string(254, 'x')},
                      RowCase{"Ascii255", std::string(255, 'x'), std::string(254, 'x')},
                      RowCase{"MacRoman255", std::string(255, '\x8E'), std::string(254, '\x8E')},
                      RowCase{"Greek255", "a" + Times("\xCE\xB1", 127),
                              "a" + Times("\xCE\xB1", 126)},
                      RowCase{"CJK255", Times("\xE6\x97\xA5", 85), Times("\xE6\x97\xA5", 84)},
                      RowCase{"Emoji255", "abc" + Times("\xF0\x9F\x8E\xA8", 63),
                              "abc" + Times("\xF0\x9F\x8E\xA8", 62)}),
    zptest::CaseName());

TEST_F(StringsTest, NullHostStringGivesTheEmptyString)
{
    unsigned char buffer[256] = {9, 'l', 'e', 'f', 't', 'o', 'v', 'e', 'r', 's'};
    GetLocalStringFromQXStringRef(nullptr, reinterpret_cast<char*>(buffer), 1, -1);
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(StringsTest, NamesCompareByTheHostsOneRule)
{
    const unsigned char a[] = "\x0B"
                              "Preview.app";
    const unsigned char b[] = "\x0B"
                              "PREVIEW.APP";
    const unsigned char accented[] = "\x04"
                                     "Caf\x8E";  // café
    const unsigned char capital[] = "\x04"
                                    "CAF\x83";  // CAFÉ
    const unsigned char plain[] = "\x04"
                                  "Cafe";
    EXPECT_TRUE(StringsAreEqual(a, b));
    EXPECT_TRUE(StringsAreEqual(accented, capital));
    EXPECT_FALSE(StringsAreEqual(accented, plain));
    EXPECT_FALSE(StringsAreEqual(a, plain));
}

}  // namespace
