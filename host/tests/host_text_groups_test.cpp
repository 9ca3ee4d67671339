// The host's text services of generation 8, through its function groups as a
// plug-in calls them: a host string's UTF-16 code units, the Unicode helper
// that writes them in the local text encoding, and the error frames that
// collect what fails inside them.
#include <gtest/gtest.h>

#include <string>

#include "XTGroups.h"
#include "host/Host.h"
#include "support/CaseName.h"
#include "support/TempDir.h"

// The handles a plug-in binds at set-up; here bound to the host's tables.
const qxaccessorstring_group* gQXAccessorStringFuncGrpH = nullptr;
const xtunicodeconv_group* gXUnicodeConvFuncGrpH = nullptr;
const xtxerr_group* xtxerr_funchndl = nullptr;

namespace {

class HostTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        xthost::HostOptions options;
        options.generation = 8;
        options.configHome = temp_.path();
        host_ = std::make_unique<xthost::Host>(options);
        gQXAccessorStringFuncGrpH = static_cast<const qxaccessorstring_group*>(
            host_->lifecycle().functionGroup(0x51534201));
        gXUnicodeConvFuncGrpH =
            static_cast<const xtunicodeconv_group*>(host_->lifecycle().functionGroup(0x4C544101));
        xtxerr_funchndl =
            static_cast<const xtxerr_group*>(host_->lifecycle().functionGroup(0x58541C01));
        ASSERT_NE(gQXAccessorStringFuncGrpH, nullptr);
        ASSERT_NE(gXUnicodeConvFuncGrpH, nullptr);
        ASSERT_NE(xtxerr_funchndl, nullptr);
    }
    void TearDown() override
    {
        EXPECT_TRUE(host_->services().errorFrames().empty()) << "error frames left pushed";
        host_.reset();
    }

    // The local text of a host string made from `utf8`, written into room
    // for `room` bytes; poisoned before the call.
    std::string localText(const std::string& utf8, UInt32 room, XTError* err)
    {
        QXStringRef string = host_->services().strings().make(utf8);
        UInt32 length = 0xBEBE;
        const UniChar* units = nullptr;
        EXPECT_EQ(XTGetStringLength(string, &length), 0);
        EXPECT_EQ(XTGetUniCharBuffer(string, &units), 0);
        std::string out(room, '\xBE');
        UInt32 written = 0xBEBE;
        *err = XTUniCharsToLocalText(units, length, out.data(), room, &written);
        host_->services().strings().dispose(string);
        EXPECT_EQ(out.find('\0'), size_t(written));
        return out.substr(0, written);
    }

    zptest::TempDir temp_;
    std::unique_ptr<xthost::Host> host_;
};

struct LocalTextCase {
    const char* name;
    std::string utf8;
    UInt32 room;
    std::string expected;  // the bytes before the NUL
};
void PrintTo(const LocalTextCase& c, std::ostream* os) { *os << c.name; }

class LocalTextTest : public HostTextTest, public ::testing::WithParamInterface<LocalTextCase> {};

TEST_P(LocalTextTest, WritesMacRomanElseUTF8CutAtACharacter)
{
    XTError err = 1;
    EXPECT_EQ(localText(GetParam().utf8, GetParam().room, &err), GetParam().expected);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(host_->log().firstMisuse(), std::nullopt);
}

const std::string kGreek300 = [] {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "\u03C3";  // two bytes in UTF-8
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Texts, LocalTextTest,
    ::testing::Values(
        LocalTextCase{"Ascii", "Picture.tif", 256, "Picture.tif"},
        // é is 0x8E and … 0xC9 in Mac Roman.
        LocalTextCase{"MacRoman", "Caf\u00E9\u2026", 256, "Caf\x8E\xC9"},
        // A Greek letter has no Mac Roman byte: the whole text is UTF-8.
        LocalTextCase{"OutsideMacRoman", "Caf\u00E9 \u03C3", 256, "Caf\u00E9 \u03C3"},
        LocalTextCase{"Empty", "", 256, ""},
        LocalTextCase{"LongMacRomanCutAt255", std::string(300, 'x'), 256, std::string(255, 'x')},
        // 255 bytes would end inside a letter: the cut is at 254.
        LocalTextCase{"LongUTF8CutBeforeASplitLetter", kGreek300, 256, kGreek300.substr(0, 254)},
        LocalTextCase{"RoomForTheNulOnly", "abc", 1, ""}),
    zptest::CaseName());

TEST_F(HostTextTest, AFrameGivesTheFirstErrorRaisedInsideIt)
{
    xterrorframe frame = {sizeof frame, 77};
    ASSERT_EQ(XTPushErrorFrame(&frame), 0);
    EXPECT_EQ(frame.error, 0);  // a pushed frame starts clear
    const UniChar unpaired[] = {0xD800, u'a'};
    char out[8] = "poison";
    EXPECT_EQ(XTUniCharsToLocalText(unpaired, 2, out, sizeof out, nullptr), paramErr);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(XTRaiseFrameError(&frame, -43), 0);  // a later error does not replace it
    EXPECT_EQ(XTPopErrorFrame(&frame), paramErr);
    EXPECT_NE(host_->log().firstMisuse(), std::nullopt);
}

TEST_F(HostTextTest, AnErrorGoesToTheInnermostFrameOnly)
{
    xterrorframe outer = {sizeof outer, 0}, inner = {sizeof inner, 0};
    ASSERT_EQ(XTPushErrorFrame(&outer), 0);
    ASSERT_EQ(XTPushErrorFrame(&inner), 0);
    UInt32 length = 0;
    QXStringRef disposed = host_->services().strings().make("gone");
    host_->services().strings().dispose(disposed);
    EXPECT_EQ(XTGetStringLength(disposed, &length), paramErr);
    EXPECT_EQ(XTPopErrorFrame(&inner), paramErr);
    EXPECT_EQ(XTPopErrorFrame(&outer), 0);
}

TEST_F(HostTextTest, FramesArePoppedInnermostFirst)
{
    xterrorframe outer = {sizeof outer, 0}, inner = {sizeof inner, 0};
    ASSERT_EQ(XTPushErrorFrame(&outer), 0);
    ASSERT_EQ(XTPushErrorFrame(&inner), 0);
    EXPECT_EQ(XTPopErrorFrame(&outer), paramErr);
    EXPECT_NE(host_->log().firstMisuse(), std::nullopt);
    EXPECT_EQ(XTPopErrorFrame(&inner), 0);
    EXPECT_EQ(XTPopErrorFrame(&outer), 0);
    // A frame too small is not taken, and one not pushed takes no error.
    xterrorframe small = {sizeof small - 1, 0};
    EXPECT_EQ(XTPushErrorFrame(&small), paramErr);
    EXPECT_EQ(XTRaiseFrameError(&small, -43), paramErr);
}

}  // namespace
