/*
 * Converts between counts of seconds since the Mac epoch, Unix times and calendar fields, and
 * formats dates and times as Pascal strings. A Mac count is in local time, so the time zone comes
 * in only in UnixToMacSeconds and MacSecondsToUnix; the rest is plain calendar arithmetic.
 * FieldsOf does the splitting for DateString, TimeString and SecondsToDate, and DateToSeconds goes
 * the other way through DaysFromCivil.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "DateTimeUtils.h"
#include "platform/MacRoman.h"
#include "platform/MacTime.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days since 1 January 1970 of a proleptic Gregorian date, and back
// (H. Hinnant's civil-calendar algorithms): exact for any year, no time
// zone, no library state.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count as the end of the previous year. Years then start in March and a
    // leap day falls at their end, where it can't shift other months.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 1970 the year is 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080
    // - 719468 gives 0.
    return era * 146097 + std::int64_t(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};

Civil CivilFromDays(std::int64_t z)
{
    z += 719468;
    // Rounds down for negative days too, which keeps doe within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 10 and 11 are January and February. For those two, the
    // return below adds back the year that DaysFromCivil takes off.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {std::int64_t(yoe) + era * 400 + (m <= 2), m, d};
}

struct Fields {
    Civil date;
    unsigned hour, minute, second;
    unsigned weekday;  // 0 = Sunday
};

// The Mac OS reading of a dateTime argument: an unsigned count.
std::uint64_t MacCount(long dateTime)
{
    // A count above 0x7FFFFFFF held in a signed 32-bit value arrives negative. Going through 32
    // bits restores it: -1 becomes 4294967295, also where long has 64 bits.
    return dateTime < 0 ? std::uint64_t(std::uint32_t(dateTime)) : std::uint64_t(dateTime);
}

Fields FieldsOf(std::uint64_t macSeconds)
{
    const auto local = std::int64_t(macSeconds) - macsys::kMacEpochToUnixEpoch;
    std::int64_t days = local / kSecondsPerDay;
    std::int64_t rest = local % kSecondsPerDay;
    // Division truncates toward zero, so times before 1970 need a step back: -1 gives day 0 and
    // rest -1, corrected to day -1 and 86399, which is 23:59:59.
    if (rest < 0)
        rest += kSecondsPerDay, --days;
    Fields f;
    f.date = CivilFromDays(days);
    f.hour = unsigned(rest / 3600);
    f.minute = unsigned(rest / 60 % 60);
    f.second = unsigned(rest % 60);
    // days % 7 lies between -6 and 6, so adding 11 keeps the sum positive. Day 0 gives 11 % 7 = 4,
    // Thursday.
    f.weekday = unsigned(((days % 7) + 11) % 7);  // 1 January 1970 was a Thursday
    return f;
}

const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

void CheckIntl(Handle intlHandle, const char* call)
{
    if (intlHandle != nullptr)
        std::fprintf(stderr,
                     "macsys: %s: international resources are not provided; "
                     "using the default format\n",
                     call);
}

// Seconds east of UTC in force at that instant, daylight time included; 0 if the time can't be
// converted.
std::int64_t LocalOffset(std::time_t t)
{
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr)
        return 0;
    return tm.tm_gmtoff;
}

}  // namespace

namespace macsys {

std::int64_t UnixToMacSeconds(std::time_t unixTime)
{
    return std::int64_t(unixTime) + LocalOffset(unixTime) + kMacEpochToUnixEpoch;
}

std::time_t MacSecondsToUnix(std::int64_t macSeconds)
{
    const std::int64_t local = macSeconds - kMacEpochToUnixEpoch;
    // Any change of offset near `local` lies within a day of it, so the
    // offsets a day before and a day after give every candidate instant.
    const std::int64_t before = LocalOffset(std::time_t(local - kSecondsPerDay));
    const std::int64_t after = LocalOffset(std::time_t(local + kSecondsPerDay));
    const std::int64_t first = local - before, second = local - after;
    // A candidate is right if its own offset leads back to the local time. When clocks go back,
    // both can fit and the earlier instant wins. When they go forward, a skipped 02:30 fits
    // neither and takes the offset from before the change, which reads as 03:30.
    const bool firstFits = first + LocalOffset(std::time_t(first)) == local;
    const bool secondFits = second + LocalOffset(std::time_t(second)) == local;
    if (firstFits && secondFits)
        return std::time_t(first < second ? first : second);
    if (secondFits)
        return std::time_t(second);
    return std::time_t(first);  // fits, or the local time was skipped
}

}  // namespace macsys

void GetDateTime(unsigned long* secs)
{
    if (secs == nullptr)
        return;
    *secs = static_cast<unsigned long>(macsys::UnixToMacSeconds(std::time(nullptr)));
}

void DateString(long dateTime, DateForm longFlag, Str255 result, Handle intlHandle)
{
    if (result == nullptr)
        return;
    CheckIntl(intlHandle, "DateString");
    const Fields f = FieldsOf(MacCount(dateTime));
    const std::string year = std::to_string(f.date.year);
    const std::string day = std::to_string(f.date.day);
    std::string text;
    // 1 January 1970 comes out as "Thursday, January 1, 1970" for longDate, "Thu, Jan 1, 1970" for
    // abbrevDate and "1/1/70" otherwise.
    switch (longFlag) {
    case longDate:
        text = std::string(kDayNames[f.weekday]) + ", " + kMonthNames[f.date.month - 1] + " " +
               day + ", " + year;
        break;
    case abbrevDate:
        text = std::string(kDayNames[f.weekday], 3) + ", " +
               std::string(kMonthNames[f.date.month - 1], 3) + " " + day + ", " + year;
        break;
    default: {  // shortDate, and what Mac OS does for any other value
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%u/%u/%02u", f.date.month, f.date.day,
                      unsigned(f.date.year % 100));
        text = buffer;
    }
    }
    macsys::SetStr255(text, result);
}

void TimeString(long dateTime, Boolean wantSeconds, Str255 result, Handle intlHandle)
{
    if (result == nullptr)
        return;
    CheckIntl(intlHandle, "TimeString");
    const Fields f = FieldsOf(MacCount(dateTime));
    // Hour 0 shows as 12 AM and hour 12 as 12 PM; 13 becomes 1 PM.
    const unsigned hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    const char* const suffix = f.hour < 12 ? "AM" : "PM";
    char buffer[32];
    if (wantSeconds)
        std::snprintf(buffer, sizeof buffer, "%u:%02u:%02u %s", hour12, f.minute, f.second, suffix);
    else
        std::snprintf(buffer, sizeof buffer, "%u:%02u %s", hour12, f.minute, suffix);
    macsys::SetStr255(buffer, result);
}

void SecondsToDate(unsigned long secs, DateTimeRec* d)
{
    if (d == nullptr)
        return;
    const Fields f = FieldsOf(secs);
    d->year = short(f.date.year);
    d->month = short(f.date.month);
    d->day = short(f.date.day);
    d->hour = short(f.hour);
    d->minute = short(f.minute);
    d->second = short(f.second);
    // The record counts weekdays from 1 for Sunday, while Fields counts from 0.
    d->dayOfWeek = short(f.weekday + 1);
}

void DateToSeconds(const DateTimeRec* d, unsigned long* secs)
{
    if (d == nullptr || secs == nullptr)
        return;
    // Carry months into years first, then let days, hours, minutes and
    // seconds overflow through plain arithmetic.
    std::int64_t month0 = std::int64_t(d->month) - 1;
    // Rounds down so that months below 1 reach back: month 0 gives month0 -1, hence December of
    // the year before, and month 13 gives January of the next.
    std::int64_t year = d->year + (month0 >= 0 ? month0 / 12 : (month0 - 11) / 12);
    month0 = ((month0 % 12) + 12) % 12;
    // Counting from the first of the month lets any day number work: day 0 is the last day of the
    // previous month.
    const std::int64_t days = DaysFromCivil(year, unsigned(month0 + 1), 1) + d->day - 1;
    const std::int64_t local = days * kSecondsPerDay + std::int64_t(d->hour) * 3600 +
                               std::int64_t(d->minute) * 60 + d->second;
    *secs = static_cast<unsigned long>(local + macsys::kMacEpochToUnixEpoch);
}
