// Dates and times: Mac OS seconds since 1904 in local time, their English
// formatting, and the conversions to and from Unix time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

#include "DateTimeUtils.h"
#include "platform/MacTime.h"

#include "support/CaseName.h"

namespace {

constexpr unsigned char kPoison = 0xBE;
constexpr std::int64_t kEpoch = macsys::kMacEpochToUnixEpoch;

std::string Text(const Str255 s) { return std::string(reinterpret_cast<const char*>(s) + 1, s[0]); }

// Poisons the buffer, calls, and returns the Pascal string written.
template <typename Call>
std::string Formatted(Call call)
{
    Str255 out;
    std::fill(std::begin(out), std::end(out), kPoison);
    call(out);
    return Text(out);
}

struct DateCase {
    const char* name;
    long long seconds;  // wider than a 32-bit build's long, for the case past 32 bits
    const char* longText;
    const char* abbrevText;
    const char* shortText;
    const char* timeWithSeconds;
    const char* timeWithout;
    friend void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }
};

class DateStringTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateStringTest, EnglishForms)
{
    const auto& c = GetParam();
    if (sizeof(long) < 8 && c.seconds > 0xFFFFFFFFLL)
        GTEST_SKIP() << "a count past 32 bits needs a 64-bit long";
    EXPECT_EQ(Formatted([&](StringPtr s) { DateString(c.seconds, longDate, s, nullptr); }),
              c.longText);
    EXPECT_EQ(Formatted([&](StringPtr s) { DateString(c.seconds, abbrevDate, s, nullptr); }),
              c.abbrevText);
    EXPECT_EQ(Formatted([&](StringPtr s) { DateString(c.seconds, shortDate, s, nullptr); }),
              c.shortText);
    EXPECT_EQ(Formatted([&](StringPtr s) { TimeString(c.seconds, true, s, nullptr); }),
              c.timeWithSeconds);
    EXPECT_EQ(Formatted([&](StringPtr s) { TimeString(c.seconds, false, s, nullptr); }),
              c.timeWithout);
}

// Seconds computed independently (Python's datetime from 1904-01-01).
INSTANTIATE_TEST_SUITE_P(
    Facts, DateStringTest,
    testing::Values(DateCase{"MacEpoch", 0, "Friday, January 1, 1904", "Fri, Jan 1, 1904", "1/1/04",
                             "12:00:00 AM", "12:00 AM"},
                    DateCase{"Before1970", 2068661860, "Sunday, July 20, 1969", "Sun, Jul 20, 1969",
                             "7/20/69", "8:17:40 PM", "8:17 PM"},
                    DateCase{"UnixEpoch", 2082844800, "Thursday, January 1, 1970",
                             "Thu, Jan 1, 1970", "1/1/70", "12:00:00 AM", "12:00 AM"},
                    DateCase{"LastSecondOfCentury", 3029529599, "Friday, December 31, 1999",
                             "Fri, Dec 31, 1999", "12/31/99", "11:59:59 PM", "11:59 PM"},
                    DateCase{"LeapDayNoon", 3034670400, "Tuesday, February 29, 2000",
                             "Tue, Feb 29, 2000", "2/29/00", "12:00:00 PM", "12:00 PM"},
                    DateCase{"Example", 3880429889, "Friday, December 18, 2026",
                             "Fri, Dec 18, 2026", "12/18/26", "9:11:29 AM", "9:11 AM"},
                    DateCase{"Last32BitSecond", 4294967295, "Monday, February 6, 2040",
                             "Mon, Feb 6, 2040", "2/6/40", "6:28:15 AM", "6:28 AM"},
                    DateCase{"SignExtended32BitCount", -1, "Monday, February 6, 2040",
                             "Mon, Feb 6, 2040", "2/6/40", "6:28:15 AM", "6:28 AM"},
                    DateCase{"Past32Bits", 4294967296, "Monday, February 6, 2040",
                             "Mon, Feb 6, 2040", "2/6/40", "6:28:16 AM", "6:28 AM"}),
    zptest::CaseName());

TEST(DateString, OtherFormValuesGiveTheShortForm)
{
    EXPECT_EQ(Formatted([](StringPtr s) { DateString(3880429889, 7, s, nullptr); }), "12/18/26");
}

TEST(SecondsToDate, FieldsAndBack)
{
    DateTimeRec d;
    std::memset(&d, kPoison, sizeof d);
    SecondsToDate(3880429889, &d);
    EXPECT_EQ(d.year, 2026);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 18);
    EXPECT_EQ(d.hour, 9);
    EXPECT_EQ(d.minute, 11);
    EXPECT_EQ(d.second, 29);
    EXPECT_EQ(d.dayOfWeek, 6);  // Friday
    unsigned long secs = 0xBEBEBEBE;
    DateToSeconds(&d, &secs);
    EXPECT_EQ(secs, 3880429889ul);

    // Month 13 of 2026 and 24:00 carry over: 1 January 2027, 00:00 next day.
    const DateTimeRec carried = {2026, 13, 31, 24, 0, 0, 0};
    DateToSeconds(&carried, &secs);
    SecondsToDate(secs, &d);
    EXPECT_EQ(d.year, 2027);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(d.hour, 0);
}

// The conversions run in a fixed zone with its real history (a POSIX rule
// such as EST5EDT would not do: glibc applies those rules only from 1970).
class LocalTimeTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (access("/usr/share/zoneinfo/America/New_York", R_OK) != 0)
            GTEST_SKIP() << "no tz database (Debian package tzdata)";
        if (const char* tz = std::getenv("TZ"))
            saved_ = tz, hadTZ_ = true;
        setenv("TZ", "America/New_York", 1);
        tzset();
        changed_ = true;
    }
    void TearDown() override
    {
        if (!changed_)
            return;
        if (hadTZ_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool hadTZ_ = false, changed_ = false;
};

struct ConversionCase {
    const char* name;
    std::time_t unixTime;
    std::int64_t offset;  // local minus UTC, in seconds
    friend void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }
};

class UnixToMacSecondsTest : public LocalTimeTest,
                             public testing::WithParamInterface<ConversionCase> {};

TEST_P(UnixToMacSecondsTest, LocalWallClockAndBack)
{
    const auto& c = GetParam();
    const std::int64_t mac = macsys::UnixToMacSeconds(c.unixTime);
    EXPECT_EQ(mac, c.unixTime + c.offset + kEpoch);
    EXPECT_EQ(macsys::MacSecondsToUnix(mac), c.unixTime);
}

INSTANTIATE_TEST_SUITE_P(
    Facts, UnixToMacSecondsTest,
    testing::Values(ConversionCase{"UnixEpochInWinter", 0, -5 * 3600},
                    // 20:17:40 EDT on 20 July 1969: a daylight-saving date before 1970.
                    ConversionCase{"SummerBefore1970", -14168540, -4 * 3600},
                    ConversionCase{"LastSecondBeforeSpringForward", 1772953199, -5 * 3600},
                    ConversionCase{"FirstSecondAfterSpringForward", 1772953200, -4 * 3600},
                    ConversionCase{"FirstOneThirtyInAutumn", 1793511000, -4 * 3600},
                    ConversionCase{"MacEpoch", -kEpoch + 5 * 3600, -5 * 3600}),
    zptest::CaseName());

TEST_F(LocalTimeTest, RepeatedAndSkippedLocalTimes)
{
    // 01:30 on 1 November 2026 happens twice (EDT, then EST): both instants
    // show the same Mac seconds, and the way back gives the first.
    const std::int64_t repeated = macsys::UnixToMacSeconds(1793511000);
    EXPECT_EQ(macsys::UnixToMacSeconds(1793514600), repeated);
    EXPECT_EQ(macsys::MacSecondsToUnix(repeated), 1793511000);

    // 02:30 on 8 March 2026 never happens; it is read as EST, 07:30 UTC,
    // which the clock shows as 03:30 EDT.
    const std::int64_t skipped = 1772937000 + kEpoch;  // 2026-03-08 02:30 as wall clock
    EXPECT_EQ(macsys::MacSecondsToUnix(skipped), 1772955000);
    EXPECT_EQ(macsys::UnixToMacSeconds(1772955000), skipped + 3600);
}

TEST_F(LocalTimeTest, GetDateTimeIsLocalNow)
{
    unsigned long secs = 0xBEBEBEBE;
    const std::time_t before = std::time(nullptr);
    GetDateTime(&secs);
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(std::int64_t(secs), macsys::UnixToMacSeconds(before));
    EXPECT_LE(std::int64_t(secs), macsys::UnixToMacSeconds(after));
}

}  // namespace
