// Text services: the Mac Roman table, UTF-8/UTF-16 conversion, Core
// Foundation strings, and number formatting.
#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "platform/MacRoman.h"
#include "platform/Unicode.h"

namespace {

// Names each parameterised test after its case, so a failure shows as, say, Converts/Euro instead
// of a number. GoogleTest needs these names to be unique within a suite and made of letters and
// digits.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

using macsys::MacRomanToUnicode;
using macsys::UnicodeToMacRoman;

// One Mac Roman byte through glibc's converter, as an independent reading of
// the table; nullopt when glibc refuses the byte.
std::optional<char32_t> GlibcMacintoshToUnicode(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-32LE", "MACINTOSH");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || sizeof out - outLeft != 4) return std::nullopt;
    return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 |
           char32_t(out[3]) << 24;
}

// Where glibc's MACINTOSH table and Apple's current mapping part ways. glibc
// follows the older Apple table: GREEK CAPITAL DELTA where Apple now has
// INCREMENT, and its own private-use slot for the Apple logo. Every other
// byte, the euro sign at 0xDB included, must agree.
struct GlibcDifference {
    unsigned char byte;
    // What the tested table has to give for the byte. The field after it is what glibc has to
    // give, so a change on that side is noticed too.
    char32_t apple;
    char32_t glibc;
};
constexpr std::array<GlibcDifference, 2> kGlibcDifferences = {{
    {0xC6, 0x2206, 0x0394},
    {0xF0, 0xF8FF, 0xE01E},
}};

const GlibcDifference* FindDifference(unsigned char byte)
{
    for (const auto& d : kGlibcDifferences)
        if (d.byte == byte) return &d;
    return nullptr;
}

TEST(MacRoman, EveryByteAgreesWithGlibcExceptTheKnownDifferences)
{
    if (!GlibcMacintoshToUnicode('A')) GTEST_SKIP() << "glibc has no MACINTOSH converter here";
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const auto glibc = GlibcMacintoshToUnicode(byte);
        ASSERT_TRUE(glibc.has_value()) << "glibc refused byte " << b;
        if (const auto* d = FindDifference(byte)) {
            EXPECT_EQ(MacRomanToUnicode(byte), d->apple) << "byte " << b;
            EXPECT_EQ(*glibc, d->glibc) << "glibc changed its table at byte " << b;
        } else {
            EXPECT_EQ(MacRomanToUnicode(byte), *glibc) << "byte " << b;
        }
    }
}

TEST(MacRoman, ModernAppleMappingAtTheDisputedBytes)
{
    struct Case { unsigned char byte; char32_t code; };
    for (const auto c : {Case{0xDB, 0x20AC}, Case{0xF0, 0xF8FF}, Case{0xBD, 0x03A9},
                         Case{0xC6, 0x2206}, Case{0xD0, 0x2013}, Case{0xC9, 0x2026},
                         Case{0xCA, 0x00A0}, Case{0x7F, 0x007F}, Case{0x00, 0x0000}}) {
        EXPECT_EQ(MacRomanToUnicode(c.byte), c.code) << int(c.byte);
        EXPECT_EQ(UnicodeToMacRoman(c.code), c.byte) << int(c.byte);
    }
}

TEST(MacRoman, ReverseIsTheExactInverse)
{
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(UnicodeToMacRoman(MacRomanToUnicode(static_cast<unsigned char>(b))), b);
    // Look-alikes and glibc's variants are not taken in: only the table's
    // own code points are representable.
    for (const char32_t c : {0x0394u, 0xE01Eu, 0x2126u, 0x00A4u, 0x03B1u, 0x0100u, 0xFFFDu,
                             0x1F600u, 0x110000u})
        EXPECT_EQ(UnicodeToMacRoman(c), std::nullopt) << std::hex << uint32_t(c);
}

TEST(MacRoman, WholeTextRoundTripsThroughUTF8AndUTF16)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = macsys::MacRomanToUTF8(all);
    EXPECT_EQ(macsys::UTF8ToMacRoman(utf8), all);
    const std::u16string utf16 = macsys::MacRomanToUTF16(all);
    ASSERT_EQ(utf16.size(), 256u);
    EXPECT_EQ(macsys::UTF16ToMacRoman(utf16), all);
    EXPECT_EQ(macsys::UTF16ToUTF8(utf16), utf8);
}

struct EncodeCase {
    const char* name;
    std::string utf8;
    // nullopt when the text as a whole has to be refused; one unsuitable character is enough.
    // Empty input is different: it gives an empty string.
    std::optional<std::string> macRoman;
    // Prints the name in place of the raw bytes, which may not be valid text.
    friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }
};

class UTF8ToMacRomanTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(UTF8ToMacRomanTest, Converts)
{
    EXPECT_EQ(macsys::UTF8ToMacRoman(GetParam().utf8), GetParam().macRoman);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UTF8ToMacRomanTest,
    testing::Values(
        EncodeCase{"Empty", "", std::string()},
        EncodeCase{"Ascii", "photo.tif", std::string("photo.tif")},
        EncodeCase{"EnDash", " \xE2\x80\x93 ", std::string(" \xD0 ")},
        EncodeCase{"Euro", "\xE2\x82\xAC", std::string("\xDB")},
        EncodeCase{"AppleLogo", "\xEF\xA3\xBF", std::string("\xF0")},
        EncodeCase{"Accents", "Caf\xC3\xA9 Z\xC3\xBCrich", std::string("Caf\x8E Z\x9Frich")},
        EncodeCase{"GreekAlpha", "\xCE\xB1.tif", std::nullopt},
        EncodeCase{"Emoji", "\xF0\x9F\x98\x80", std::nullopt},
        EncodeCase{"OverlongSlash", "\xC0\xAF", std::nullopt},
        EncodeCase{"EncodedSurrogate", "\xED\xA0\x80", std::nullopt},
        EncodeCase{"TruncatedSequence", "ab\xC3", std::nullopt},
        EncodeCase{"StrayContinuation", "\x80", std::nullopt},
        EncodeCase{"Latin1Byte", "caf\xE9", std::nullopt}),
    CaseName<EncodeCase>);

struct UTF8Case {
    const char* name;
    std::string utf8;
    // nullopt when the UTF-8 is malformed.
    std::optional<std::u16string> utf16;
    friend void PrintTo(const UTF8Case& c, std::ostream* os) { *os << c.name; }
};

class UTF8ToUTF16Test : public testing::TestWithParam<UTF8Case> {};

// A valid case is also converted back and has to give the same bytes, so its UTF-8 must be the
// shortest form. A refused case has nothing to convert back.
TEST_P(UTF8ToUTF16Test, ConvertsAndBack)
{
    const auto& c = GetParam();
    EXPECT_EQ(macsys::UTF8ToUTF16(c.utf8), c.utf16);
    if (c.utf16) {
        EXPECT_EQ(macsys::UTF16ToUTF8(*c.utf16), c.utf8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UTF8ToUTF16Test,
    testing::Values(
        UTF8Case{"Empty", "", u""},
        UTF8Case{"TwoBytes", "\xCE\xB1", u"\u03B1"},
        UTF8Case{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
        UTF8Case{"FourBytesPair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        UTF8Case{"Largest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        UTF8Case{"PastLargest", "\xF4\x90\x80\x80", std::nullopt},
        UTF8Case{"OverlongThree", "\xE0\x80\xAF", std::nullopt},
        UTF8Case{"OverlongFour", "\xF0\x80\x80\xAF", std::nullopt},
        UTF8Case{"FiveByteLead", "\xF8\x88\x80\x80\x80", std::nullopt},
        UTF8Case{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    CaseName<UTF8Case>);

// A high half alone, a low half alone and a high half followed by a letter are malformed UTF-16.
// The last text is a proper pair, U+1F600, and is refused for another reason: Mac Roman has no
// byte for it.
TEST(UTF16ToUTF8, UnpairedSurrogatesAreRefused)
{
    EXPECT_EQ(macsys::UTF16ToUTF8(std::u16string(1, char16_t(0xD800))), std::nullopt);
    EXPECT_EQ(macsys::UTF16ToUTF8(std::u16string(1, char16_t(0xDC00))), std::nullopt);
    EXPECT_EQ(macsys::UTF16ToUTF8(std::u16string{char16_t(0xD800), u'a'}), std::nullopt);
    EXPECT_EQ(macsys::UTF16ToMacRoman(std::u16string{char16_t(0xD83D), char16_t(0xDE00)}),
              std::nullopt);
}

}  // namespace
