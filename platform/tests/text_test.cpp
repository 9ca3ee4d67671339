// Text services: the Mac Roman table, UTF-8/UTF-16 conversion, Core
// Foundation strings, and number formatting.
#include <gtest/gtest.h>

#include <bit>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CoreFoundation.h"
#include "TextUtils.h"
#include "platform/CFRuntime.h"
#include "platform/MacRoman.h"
#include "platform/Unicode.h"

#include "support/CaseName.h"

namespace {

using macsys::MacRomanToUnicode;
using macsys::UnicodeToMacRoman;

// One Mac Roman byte through glibc's converter, as an independent reading of
// the table; nullopt when glibc refuses the byte.
std::optional<char32_t> GlibcMacintoshToUnicode(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-32LE", "MACINTOSH");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || sizeof out - outLeft != 4)
        return std::nullopt;
    return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 |
           char32_t(out[3]) << 24;
}

// Where glibc's MACINTOSH table and Apple's current mapping part ways. glibc
// follows the older Apple table: GREEK CAPITAL DELTA where Apple now has
// INCREMENT, and its own private-use slot for the Apple logo. Every other
// byte, the euro sign at 0xDB included, must agree.
struct GlibcDifference {
    unsigned char byte;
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
        if (d.byte == byte)
            return &d;
    return nullptr;
}

TEST(MacRoman, EveryByteAgreesWithGlibcExceptTheKnownDifferences)
{
    if (!GlibcMacintoshToUnicode('A'))
        GTEST_SKIP() << "glibc has no MACINTOSH converter here";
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
    struct Case {
        unsigned char byte;
        char32_t code;
    };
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
    for (const char32_t c :
         {0x0394u, 0xE01Eu, 0x2126u, 0x00A4u, 0x03B1u, 0x0100u, 0xFFFDu, 0x1F600u, 0x110000u})
        EXPECT_EQ(UnicodeToMacRoman(c), std::nullopt) << std::hex << uint32_t(c);
}

// Case folding for comparisons: ASCII and the accented capitals fold to
// their small letters (Œ and Ÿ too), and every other byte stays itself.
TEST(MacRoman, FoldCaseTakesCapitalsToSmallLetters)
{
    struct Case {
        unsigned char byte, folded;
    } cases[] = {
        {'A', 'a'},   {'Z', 'z'},   {'a', 'a'},   {'1', '1'},   {'@', '@'},   {'[', '['},
        {0x80, 0x8A}, {0x83, 0x8E}, {0x84, 0x96}, {0xCB, 0x88}, {0xCE, 0xCF}, {0xD9, 0xD8},
        {0x8A, 0x8A}, {0xD7, 0xD7}, {0xA7, 0xA7}, {0x00, 0x00}, {0xFF, 0xFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(macsys::MacRomanFoldCase(c.byte), c.folded) << int(c.byte);
    for (int b = 0; b < 256; ++b) {
        const unsigned char folded = macsys::MacRomanFoldCase(static_cast<unsigned char>(b));
        EXPECT_EQ(macsys::MacRomanFoldCase(folded), folded) << "folds twice: " << b;
    }
}

TEST(MacRoman, WholeTextRoundTripsThroughUTF8AndUTF16)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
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
    std::optional<std::string> macRoman;
    friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }
};

class UTF8ToMacRomanTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(UTF8ToMacRomanTest, Converts)
{
    EXPECT_EQ(macsys::UTF8ToMacRoman(GetParam().utf8), GetParam().macRoman);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UTF8ToMacRomanTest,
    testing::Values(EncodeCase{"Empty", "", std::string()},
                    EncodeCase{"Ascii", "photo.tif", std::string("photo.tif")},
                    EncodeCase{"EnDash", " \xE2\x80\x93 ", std::string(" \xD0 ")},
                    EncodeCase{"Euro", "\xE2\x82\xAC", std::string("\xDB")},
                    EncodeCase{"AppleLogo", "\xEF\xA3\xBF", std::string("\xF0")},
                    EncodeCase{"Accents", "Caf\xC3\xA9 Z\xC3\xBCrich",
                               std::string("Caf\x8E Z\x9Frich")},
                    EncodeCase{"GreekAlpha", "\xCE\xB1.tif", std::nullopt},
                    EncodeCase{"Emoji", "\xF0\x9F\x98\x80", std::nullopt},
                    EncodeCase{"OverlongSlash", "\xC0\xAF", std::nullopt},
                    EncodeCase{"EncodedSurrogate", "\xED\xA0\x80", std::nullopt},
                    EncodeCase{"TruncatedSequence", "ab\xC3", std::nullopt},
                    EncodeCase{"StrayContinuation", "\x80", std::nullopt},
                    EncodeCase{"Latin1Byte", "caf\xE9", std::nullopt}),
    zptest::CaseName());

struct UTF8Case {
    const char* name;
    std::string utf8;
    std::optional<std::u16string> utf16;
    friend void PrintTo(const UTF8Case& c, std::ostream* os) { *os << c.name; }
};

class UTF8ToUTF16Test : public testing::TestWithParam<UTF8Case> {};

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
    testing::Values(UTF8Case{"Empty", "", u""}, UTF8Case{"TwoBytes", "\xCE\xB1", u"\u03B1"},
                    UTF8Case{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
                    UTF8Case{"FourBytesPair", "\xF0\x9F\x98\x80", u"\U0001F600"},
                    UTF8Case{"Largest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                    UTF8Case{"PastLargest", "\xF4\x90\x80\x80", std::nullopt},
                    UTF8Case{"OverlongThree", "\xE0\x80\xAF", std::nullopt},
                    UTF8Case{"OverlongFour", "\xF0\x80\x80\xAF", std::nullopt},
                    UTF8Case{"FiveByteLead", "\xF8\x88\x80\x80\x80", std::nullopt},
                    UTF8Case{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    zptest::CaseName());

TEST(UTF16ToUTF8, UnpairedSurrogatesAreRefused)
{
    EXPECT_EQ(macsys::UTF16ToUTF8(std::u16string(1, char16_t(0xD800))), std::nullopt);
    EXPECT_EQ(macsys::UTF16ToUTF8(std::u16string(1, char16_t(0xDC00))), std::nullopt);
    EXPECT_EQ(macsys::UTF16ToUTF8(std::u16string{char16_t(0xD800), u'a'}), std::nullopt);
    EXPECT_EQ(macsys::UTF16ToMacRoman(std::u16string{char16_t(0xD83D), char16_t(0xDE00)}),
              std::nullopt);
}

// ---------------------------------------------------------------------------
// Core Foundation strings

// Every CF test proves it released what it created and misused nothing
// unless it says so.
class CFStringTest : public testing::Test {
protected:
    void SetUp() override
    {
        live_ = macsys::LiveCFObjectCount();
        misuses_ = macsys::CFMisuseCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(macsys::LiveCFObjectCount(), live_) << "a CF object leaked";
        EXPECT_EQ(macsys::CFMisuseCount() - misuses_, expectedMisuses_);
    }
    std::size_t expectedMisuses_ = 0;

private:
    std::size_t live_ = 0, misuses_ = 0;
};

constexpr unsigned char kPoison = 0xBE;

std::u16string Contents(CFStringRef s)
{
    std::u16string out(std::size_t(CFStringGetLength(s)), u'\0');
    CFStringGetCharacters(s, CFRangeMake(0, CFIndex(out.size())),
                          reinterpret_cast<UniChar*>(out.data()));
    return out;
}

CFStringRef FromUTF16(const std::u16string& text)
{
    return CFStringCreateWithCharacters(
        kCFAllocatorDefault, reinterpret_cast<const UniChar*>(text.data()), CFIndex(text.size()));
}

TEST_F(CFStringTest, RetainAndReleaseCountReferences)
{
    const std::size_t before = macsys::LiveCFObjectCount(CFStringGetTypeID());
    CFStringRef s = CFStringCreateWithCString(kCFAllocatorDefault, "abc", kCFStringEncodingASCII);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CFGetTypeID(s), CFStringGetTypeID());
    EXPECT_EQ(CFGetRetainCount(s), 1);
    EXPECT_EQ(macsys::LiveCFObjectCount(CFStringGetTypeID()), before + 1);
    EXPECT_EQ(CFRetain(s), s);
    EXPECT_EQ(CFGetRetainCount(s), 2);
    CFRelease(s);
    EXPECT_EQ(macsys::LiveCFObjectCount(CFStringGetTypeID()), before + 1);
    CFRelease(s);
    EXPECT_EQ(macsys::LiveCFObjectCount(CFStringGetTypeID()), before);
}

TEST_F(CFStringTest, ConstantStringsAreSharedAndImmortal)
{
    CFStringRef a = CFSTR("Master.strings");
    EXPECT_EQ(a, CFSTR("Master.strings"));
    CFRelease(a);
    CFRelease(a);  // a constant survives any number of releases
    EXPECT_EQ(CFStringGetLength(a), 14);
    EXPECT_EQ(CFStringGetLength(CFSTR("\xCE\xB1")), 1);  // literals are UTF-8
}

TEST_F(CFStringTest, MisuseIsReportedNotFatal)
{
    expectedMisuses_ = 5;
    CFRelease(nullptr);
    EXPECT_EQ(CFRetain(nullptr), nullptr);
    EXPECT_EQ(CFStringGetLength(nullptr), 0);
    CFStringRef s = CFSTR("ab");
    EXPECT_EQ(CFStringGetCharacterAtIndex(s, 2), 0);
    UniChar out[4] = {0xBEBE, 0xBEBE, 0xBEBE, 0xBEBE};
    CFStringGetCharacters(s, CFRangeMake(1, 2), out);
    EXPECT_EQ(out[0], 0xBEBE);  // nothing copied for a range past the end
}

struct CreateCase {
    const char* name;
    std::vector<UInt8> bytes;
    CFStringEncoding encoding;
    bool external;
    std::optional<std::u16string> text;  // nullopt: creation fails
    friend void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }
};

class CFStringCreateTest : public CFStringTest, public testing::WithParamInterface<CreateCase> {};

TEST_P(CFStringCreateTest, FromBytes)
{
    const auto& c = GetParam();
    CFStringRef s = CFStringCreateWithBytes(kCFAllocatorDefault, c.bytes.data(),
                                            CFIndex(c.bytes.size()), c.encoding, c.external);
    if (!c.text) {
        EXPECT_EQ(s, nullptr);
        return;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Contents(s), *c.text);
    CFRelease(s);
}

INSTANTIATE_TEST_SUITE_P(
    Facts, CFStringCreateTest,
    testing::Values(
        CreateCase{"MacRomanEnDashEuroApple",
                   {0x20, 0xD0, 0xDB, 0xF0},
                   kCFStringEncodingMacRoman,
                   false,
                   u" \u2013\u20AC\uF8FF"},
        CreateCase{"MacRomanEmpty", {}, kCFStringEncodingMacRoman, false, u""},
        CreateCase{
            "AsciiRefusesHighByte", {0x41, 0x80}, kCFStringEncodingASCII, false, std::nullopt},
        CreateCase{"Latin1", {0xE9}, kCFStringEncodingISOLatin1, false, u"\u00E9"},
        CreateCase{"UTF8Greek", {0xCE, 0xB1}, kCFStringEncodingUTF8, false, u"\u03B1"},
        CreateCase{"UTF8Malformed", {0xC3}, kCFStringEncodingUTF8, false, std::nullopt},
        CreateCase{"UTF16HostOrder",
                   std::endian::native == std::endian::little
                       ? std::vector<UInt8>{0x41, 0x00, 0xB1, 0x03}
                       : std::vector<UInt8>{0x00, 0x41, 0x03, 0xB1},
                   kCFStringEncodingUTF16, false, u"A\u03B1"},
        CreateCase{
            "UTF16MarkBigEndian", {0xFE, 0xFF, 0x00, 0x41}, kCFStringEncodingUTF16, false, u"A"},
        CreateCase{
            "UTF16MarkLittleEndian", {0xFF, 0xFE, 0x41, 0x00}, kCFStringEncodingUTF16, true, u"A"},
        CreateCase{"UTF16ExternalWithoutMarkIsBigEndian",
                   {0x00, 0x41},
                   kCFStringEncodingUTF16,
                   true,
                   u"A"},
        CreateCase{"UTF16BE", {0x03, 0xB1}, kCFStringEncodingUTF16BE, false, u"\u03B1"},
        CreateCase{"UTF16LE", {0xB1, 0x03}, kCFStringEncodingUTF16LE, false, u"\u03B1"},
        CreateCase{
            "UTF16OddLength", {0x41, 0x00, 0x42}, kCFStringEncodingUTF16, false, std::nullopt},
        CreateCase{"WindowsLatin1NotProvided",
                   {0x41},
                   kCFStringEncodingWindowsLatin1,
                   false,
                   std::nullopt}),
    zptest::CaseName());

TEST_F(CFStringTest, CreateFromCAndPascalStrings)
{
    CFStringRef c =
        CFStringCreateWithCString(kCFAllocatorDefault, "Caf\x8E", kCFStringEncodingMacRoman);
    const unsigned char pascal[] = {4, 'C', 'a', 'f', 0x8E, 'X'};  // 'X' lies past the length
    CFStringRef p =
        CFStringCreateWithPascalString(kCFAllocatorDefault, pascal, kCFStringEncodingMacRoman);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Contents(p), u"Caf\u00E9");
    EXPECT_TRUE(CFEqual(c, p));
    EXPECT_EQ(CFHash(c), CFHash(p));
    EXPECT_EQ(CFStringGetCharacterAtIndex(p, 3), 0x00E9);
    CFRelease(c);
    CFRelease(p);
}

struct PascalCase {
    const char* name;
    std::u16string text;
    CFIndex bufferSize;
    CFStringEncoding encoding;
    std::optional<std::string> bytes;  // nullopt: the call fails
    friend void PrintTo(const PascalCase& c, std::ostream* os) { *os << c.name; }
};

class CFStringGetPascalStringTest : public CFStringTest,
                                    public testing::WithParamInterface<PascalCase> {};

TEST_P(CFStringGetPascalStringTest, ConvertsOrFailsLeavingEmpty)
{
    const auto& c = GetParam();
    CFStringRef s = FromUTF16(c.text);
    ASSERT_NE(s, nullptr);
    std::array<unsigned char, 300> buffer;
    buffer.fill(kPoison);
    const Boolean ok = CFStringGetPascalString(s, buffer.data(), c.bufferSize, c.encoding);
    CFRelease(s);
    EXPECT_EQ(bool(ok), c.bytes.has_value());
    const std::string got(reinterpret_cast<const char*>(buffer.data()) + 1, buffer[0]);
    EXPECT_EQ(got, c.bytes.value_or(""));
    // Nothing is written past the caller's buffer.
    for (std::size_t i = std::size_t(c.bufferSize); i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], kPoison) << "byte " << i << " written";
}

const std::u16string k255(255, u'a'), k254(254, u'a'), k300(300, u'a');

INSTANTIATE_TEST_SUITE_P(
    Facts, CFStringGetPascalStringTest,
    testing::Values(
        PascalCase{"MacRoman", u"Caf\u00E9 \u2013", 256, kCFStringEncodingMacRoman,
                   std::string("Caf\x8E \xD0")},
        PascalCase{"Empty", u"", 256, kCFStringEncodingMacRoman, std::string()},
        PascalCase{"GreekFailsInMacRoman", u"\u03B1.tif", 256, kCFStringEncodingMacRoman,
                   std::nullopt},
        PascalCase{"GreekAsUTF8", u"\u03B1.tif", 256, kCFStringEncodingUTF8,
                   std::string("\xCE\xB1.tif")},
        PascalCase{"DecomposedAccentComposes", u"Cafe\u0301", 256, kCFStringEncodingMacRoman,
                   std::string("Caf\x8E")},
        PascalCase{"CombiningWithoutComposedFormFails", u"q\u0301", 256, kCFStringEncodingMacRoman,
                   std::nullopt},
        PascalCase{"Full255In256", k255, 256, kCFStringEncodingMacRoman, std::string(255, 'a')},
        // The buffer size counts the length byte: 255 bytes hold 254 characters.
        PascalCase{"Full255In255Fails", k255, 255, kCFStringEncodingMacRoman, std::nullopt},
        PascalCase{"Full254In255", k254, 255, kCFStringEncodingMacRoman, std::string(254, 'a')},
        PascalCase{"NeverMoreThan255", std::u16string(256, u'a'), 300, kCFStringEncodingMacRoman,
                   std::nullopt},
        PascalCase{"Long300FailsInMacRoman", k300, 256, kCFStringEncodingMacRoman, std::nullopt},
        PascalCase{"Long300FailsInUTF8", k300, 256, kCFStringEncodingUTF8, std::nullopt},
        // 128 Greek letters are 256 UTF-8 bytes: one too many.
        PascalCase{"UTF8BytesCountNotCharacters", std::u16string(128, u'\u03B1'), 256,
                   kCFStringEncodingUTF8, std::nullopt},
        PascalCase{"OnlyLengthByteRoom", u"a", 1, kCFStringEncodingMacRoman, std::nullopt},
        PascalCase{"EmptyInOneByte", u"", 1, kCFStringEncodingMacRoman, std::string()},
        PascalCase{"AsciiRefusesAccent", u"\u00E9", 256, kCFStringEncodingASCII, std::nullopt},
        PascalCase{"UnpairedSurrogateFailsInUTF8", std::u16string(1, char16_t(0xD800)), 256,
                   kCFStringEncodingUTF8, std::nullopt}),
    zptest::CaseName());

TEST_F(CFStringTest, GetCStringNeedsRoomForTheTerminator)
{
    CFStringRef s = CFSTR("abc");
    char buffer[8];
    std::memset(buffer, kPoison, sizeof buffer);
    EXPECT_FALSE(CFStringGetCString(s, buffer, 3, kCFStringEncodingUTF8));
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(static_cast<unsigned char>(buffer[3]), kPoison);
    std::memset(buffer, kPoison, sizeof buffer);
    EXPECT_TRUE(CFStringGetCString(s, buffer, 4, kCFStringEncodingUTF8));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(CFStringGetCStringPtr(s, kCFStringEncodingUTF8), nullptr);
}

struct CompareCase {
    const char* name;
    std::u16string a, b;
    CFStringCompareFlags flags;
    CFComparisonResult expected;
    friend void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }
};

class CFStringCompareTest : public CFStringTest, public testing::WithParamInterface<CompareCase> {};

TEST_P(CFStringCompareTest, Orders)
{
    const auto& c = GetParam();
    CFStringRef a = FromUTF16(c.a), b = FromUTF16(c.b);
    EXPECT_EQ(CFStringCompare(a, b, c.flags), c.expected);
    EXPECT_EQ(CFStringCompare(b, a, c.flags), -c.expected);
    EXPECT_EQ(bool(CFEqual(a, b)), c.a == c.b);
    CFRelease(a);
    CFRelease(b);
}

INSTANTIATE_TEST_SUITE_P(
    Facts, CFStringCompareTest,
    testing::Values(
        CompareCase{"Equal", u"Preview", u"Preview", 0, kCFCompareEqualTo},
        CompareCase{"CaseMatters", u"preview", u"Preview", 0, kCFCompareGreaterThan},
        CompareCase{"CaseIgnored", u"preview", u"PREVIEW", kCFCompareCaseInsensitive,
                    kCFCompareEqualTo},
        CompareCase{"AccentCaseIgnored", u"\u00E9t\u00E9", u"\u00C9T\u00C9",
                    kCFCompareCaseInsensitive, kCFCompareEqualTo},
        CompareCase{"GreekFinalSigma", u"\u03C3\u03C2", u"\u03A3\u03A3", kCFCompareCaseInsensitive,
                    kCFCompareEqualTo},
        CompareCase{"PrefixFirst", u"App", u"Apple", kCFCompareCaseInsensitive, kCFCompareLessThan},
        CompareCase{"CodePointOrder", u"Z", u"a", 0, kCFCompareLessThan},
        CompareCase{"FoldedOrder", u"Z", u"a", kCFCompareCaseInsensitive, kCFCompareGreaterThan},
        CompareCase{"DecomposedDiffersLiterally", u"Cafe\u0301", u"Caf\u00E9", 0,
                    kCFCompareLessThan},
        CompareCase{"DecomposedEqualNonliteral", u"Cafe\u0301", u"Caf\u00E9", kCFCompareNonliteral,
                    kCFCompareEqualTo},
        CompareCase{"SupplementaryAfterPrivateUse", u"\U0001F600", u"\uF8FF", 0,
                    kCFCompareGreaterThan}),
    zptest::CaseName());

TEST_F(CFStringTest, MutableStringsAppend)
{
    CFMutableStringRef m = CFStringCreateMutable(kCFAllocatorDefault, 0);
    ASSERT_NE(m, nullptr);
    CFStringAppend(m, CFSTR("Spread "));
    CFStringAppendCString(m, "\xD0", kCFStringEncodingMacRoman);
    const UniChar more[] = {u' ', 0x03B1};
    CFStringAppendCharacters(m, more, 2);
    CFStringAppend(m, m);
    EXPECT_EQ(Contents(m), u"Spread \u2013 \u03B1Spread \u2013 \u03B1");

    CFStringRef copy = CFStringCreateCopy(kCFAllocatorDefault, m);
    CFStringAppendCString(m, "!", kCFStringEncodingASCII);
    EXPECT_EQ(CFStringGetLength(copy), 20);  // a copy does not follow later changes
    CFRelease(copy);
    CFRelease(m);
}

TEST_F(CFStringTest, MutableLimitsAndImmutableStringsRefuseChanges)
{
    expectedMisuses_ = 2;
    CFMutableStringRef m = CFStringCreateMutable(kCFAllocatorDefault, 3);
    CFStringAppendCString(m, "abc", kCFStringEncodingASCII);
    CFStringAppendCString(m, "d", kCFStringEncodingASCII);  // past the maximum
    EXPECT_EQ(Contents(m), u"abc");
    CFStringRef fixed = CFStringCreateCopy(kCFAllocatorDefault, m);
    CFStringAppend(const_cast<CFMutableStringRef>(fixed), CFSTR("x"));  // immutable
    EXPECT_EQ(Contents(fixed), u"abc");
    CFRelease(fixed);
    CFRelease(m);
}

// ---------------------------------------------------------------------------
// Numbers

std::string PascalText(const unsigned char* s)
{
    return std::string(reinterpret_cast<const char*>(s) + 1, s[0]);
}

TEST(NumToString, DecimalWithSign)
{
    struct Case {
        long value;
        const char* text;
    };
    for (const auto c :
         {Case{0, "0"}, Case{7, "7"}, Case{-7, "-7"}, Case{300, "300"},
          Case{2147483647, "2147483647"}, Case{-2147483647 - 1, "-2147483648"},
          Case{LONG_MAX, "9223372036854775807"}, Case{LONG_MIN, "-9223372036854775808"}}) {
        Str255 out;
        std::fill(std::begin(out), std::end(out), kPoison);
        NumToString(c.value, out);
        EXPECT_EQ(PascalText(out), c.text);
        EXPECT_EQ(out[out[0] + 1], kPoison) << "wrote past the text";
    }
}

struct StringToNumCase {
    const char* name;
    std::string text;
    long value;
    friend void PrintTo(const StringToNumCase& c, std::ostream* os) { *os << c.name; }
};

class StringToNumTest : public testing::TestWithParam<StringToNumCase> {};

TEST_P(StringToNumTest, MacOSResult)
{
    Str255 in;
    in[0] = static_cast<unsigned char>(GetParam().text.size());
    std::memcpy(in + 1, GetParam().text.data(), GetParam().text.size());
    long value = 0x5EBEBEBEL;
    StringToNum(in, &value);
    EXPECT_EQ(value, GetParam().value);
}

// The cases of Inside Macintosh: Text, and the words an EPS comment holds.
INSTANTIATE_TEST_SUITE_P(
    Facts, StringToNumTest,
    testing::Values(StringToNumCase{"Negative", "-23", -23}, StringToNumCase{"MinusZero", "-0", 0},
                    StringToNumCase{"LeadingZeros", "055", 55}, StringToNumCase{"Plus", "+12", 12},
                    StringToNumCase{"TwoToThe31Wraps", "2147483648", -2147483647L - 1},
                    StringToNumCase{"MinusTwoToThe31", "-2147483648", -2147483647L - 1},
                    StringToNumCase{"TwoToThe32MinusOne", "4294967295", -1},
                    StringToNumCase{"MinusTwoToThe32MinusOne", "-4294967295", 1},
                    StringToNumCase{"ColonIsDigitTen", "2:", 30},
                    StringToNumCase{"LettersByLowNibble", "CAT", 314},
                    StringToNumCase{"PlusLetters", "+CAT", 314},
                    StringToNumCase{"MinusLetters", "-CAT", -314},
                    StringToNumCase{"SpaceIsZero", "1 ", 10}, StringToNumCase{"Empty", "", 0},
                    StringToNumCase{"SignOnly", "-", 0}, StringToNumCase{"EpsWidth", "1500", 1500},
                    StringToNumCase{"LongDigitRunWraps", std::string(255, '9'), -1L}),
    zptest::CaseName());

TEST(StringToNum, NullStringGivesZero)
{
    long value = 99;
    StringToNum(nullptr, &value);
    EXPECT_EQ(value, 0);
}

TEST(PascalAndCStrings, CopyBothWaysInPlace)
{
    char buffer[300];
    std::strcpy(buffer, "\x05hello");
    CopyPascalStringToC(reinterpret_cast<unsigned char*>(buffer), buffer);
    EXPECT_STREQ(buffer, "hello");
    CopyCStringToPascal(buffer, reinterpret_cast<unsigned char*>(buffer));
    EXPECT_EQ(PascalText(reinterpret_cast<unsigned char*>(buffer)), "hello");

    const std::string longText(300, 'x');
    Str255 out;
    CopyCStringToPascal(longText.c_str(), out);
    EXPECT_EQ(out[0], 255);
}

// SetStr255: every length-prefixed copy of a text. A text longer than 255
// bytes is cut at 255 and nothing past the 256 bytes is written.
class SetStr255Test : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SetStr255Test, CutsAt255BytesAndWritesNoFurther)
{
    const std::string text(GetParam(), 'x');
    struct {
        Str255 string;
        unsigned char after[16];
    } out;
    std::memset(&out, 0xA5, sizeof out);
    macsys::SetStr255(text, out.string);
    const std::size_t kept = std::min<std::size_t>(GetParam(), 255);
    EXPECT_EQ(out.string[0], kept);
    EXPECT_EQ(PascalText(out.string), text.substr(0, kept));
    for (unsigned char byte : out.after)
        EXPECT_EQ(byte, 0xA5);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SetStr255Test,
                         ::testing::Values(0, 1, 254, 255, 256, 300, 70000));

// The UTF-8 fallback of a text Mac Roman cannot hold is cut before the
// character that does not fit whole; Mac Roman bytes of the same values are
// cut at 255.
TEST(SetStr255, CutsTheUTF8FallbackAtACharacterBoundary)
{
    std::string utf8 = std::string(254, 'x') + "\u03A9\u4E00";  // not all in Mac Roman
    Str255 out;
    macsys::SetStr255(utf8, out);
    EXPECT_EQ(PascalText(out), std::string(254, 'x'));
    std::string macRoman = std::string(254, 'x') + "\xCE\xA9";  // "Œ©" in Mac Roman
    macsys::SetStr255(macRoman + "y", out);
    EXPECT_EQ(PascalText(out), std::string(254, 'x') + "\xCE");
}

TEST(SetStr255, CopiesOutOfItsOwnBuffer)
{
    Str255 buffer = "abc";  // "abc" and its terminator, read as the bytes to copy
    macsys::SetStr255(std::string_view(reinterpret_cast<char*>(buffer), 3), buffer);
    EXPECT_EQ(PascalText(buffer), "abc");
}

// CompareString: letters without regard to case first, then the bytes, so
// only identical texts give 0. Texts are Mac Roman (0x80 is A-diaeresis,
// 0x8A a-diaeresis).
struct PascalOrderCase {
    const char* name;
    std::string a, b;
    SInt16 expected;
    friend void PrintTo(const PascalOrderCase& c, std::ostream* os) { *os << c.name; }
};

class CompareStringTest : public testing::TestWithParam<PascalOrderCase> {};

TEST_P(CompareStringTest, OrdersAndGivesZeroOnlyForIdenticalTexts)
{
    auto pascal = [](const std::string& text) {
        std::vector<unsigned char> out(1, static_cast<unsigned char>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
        return out;
    };
    auto a = pascal(GetParam().a), b = pascal(GetParam().b);
    EXPECT_EQ(CompareString(a.data(), b.data(), nullptr), GetParam().expected);
    EXPECT_EQ(CompareString(b.data(), a.data(), nullptr), -GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareStringTest,
    testing::Values(PascalOrderCase{"Identical", "Tolme Zorvane Pro\xC9", "Tolme Zorvane Pro\xC9",
                                    0},
                    PascalOrderCase{"BothEmpty", "", "", 0},
                    PascalOrderCase{"CaseAloneDiffers", "abc", "ABC", 1},
                    PascalOrderCase{"AccentedCapitalPairsWithItsSmallLetter", "\x80x", "\x8Ay", -1},
                    PascalOrderCase{"LettersBeforeCase", "ABD", "abc", 1},
                    PascalOrderCase{"PrefixSortsFirst", "Tolme", "Tolme Varnoscope", -1},
                    PascalOrderCase{"EllipsisIsNotThreeDots", "Pro\xC9", "Pro...", 1}),
    zptest::CaseName());

// A length-prefixed text's bytes as the host reads them: the UTF-8
// fallback is UTF-8 that Mac Roman could not have spelt; every other byte
// string is Mac Roman.
struct PascalTextCase {
    const char* name;
    std::string bytes;
    std::string utf8;
    bool fallback;
};

class PascalTextTest : public testing::TestWithParam<PascalTextCase> {};

TEST_P(PascalTextTest, ReadsTheFallbackAsUTF8AndAllElseAsMacRoman)
{
    EXPECT_EQ(macsys::PascalTextToUTF8(GetParam().bytes), GetParam().utf8);
    EXPECT_EQ(macsys::IsUTF8Fallback(GetParam().bytes), GetParam().fallback);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PascalTextTest,
    testing::Values(PascalTextCase{"Ascii", "photo.tif", "photo.tif", false},
                    PascalTextCase{"Empty", "", "", false},
                    PascalTextCase{"MacRoman", "Caf\x8E", "Caf\u00E9", false},
                    PascalTextCase{"EmptyRowText", " \xD0 ", " \u2013 ", false},
                    PascalTextCase{"Greek", "\xCE\xB1\xCE\xB2", "\u03B1\u03B2", true},
                    PascalTextCase{"CJK", "\xE6\x97\xA5", "\u65E5", true},
                    PascalTextCase{"Emoji", "\xF0\x9F\x8E\xA8", "\U0001F3A8", true},
                    // UTF-8 of characters that Mac Roman has is never the fallback: the
                    // bytes are Mac Roman ("√©" for C3 A9).
                    PascalTextCase{"UTF8OfAMacRomanText", "\xC3\xA9", "\u221A\u00A9", false},
                    // A UTF-8 sequence cut short is no UTF-8.
                    PascalTextCase{"CutSequence", "\xCE\xB1\xCE", "\u0152\u00B1\u0152", false}),
    zptest::CaseName());

}  // namespace
