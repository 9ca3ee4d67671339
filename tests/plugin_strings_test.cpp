// Localized strings and the conversion of host text into length-prefixed
// strings.
#include <gtest/gtest.h>

#include <cstring>

#include <string>

#include "Q8_Library_CommonFunctions.h"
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
        QXStringRef string = host().strings().make(utf8);
        unsigned char buffer[256];
        std::memset(buffer, 0xAA, sizeof buffer);  // poisoned
        GetLocalStringFromQXStringRef(string, reinterpret_cast<char*>(buffer), 1, -1);
        host().strings().dispose(string);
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

TEST_F(StringsTest, TextTooLongForAPascalStringComesBackEmpty)
{
    EXPECT_EQ(Convert(std::string(300, 'x')), "");
    EXPECT_EQ(Convert(std::string(254, 'x')).size(), 254u);
}

TEST_F(StringsTest, NullHostStringGivesTheEmptyString)
{
    unsigned char buffer[256] = {9, 'l', 'e', 'f', 't', 'o', 'v', 'e', 'r', 's'};
    GetLocalStringFromQXStringRef(nullptr, reinterpret_cast<char*>(buffer), 1, -1);
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(StringsTest, NamesCompareByTheHostsOneRule)
{
    const unsigned char a[] = "\x0B" "Preview.app";
    const unsigned char b[] = "\x0B" "PREVIEW.APP";
    const unsigned char accented[] = "\x04" "Caf\x8E";  // café
    const unsigned char capital[] = "\x04" "CAF\x83";  // CAFÉ
    const unsigned char plain[] = "\x04" "Cafe";
    EXPECT_TRUE(StringsAreEqual(a, b));
    EXPECT_TRUE(StringsAreEqual(accented, capital));
    EXPECT_FALSE(StringsAreEqual(accented, plain));
    EXPECT_FALSE(StringsAreEqual(a, plain));
}

}  // namespace
