// Date and time utilities over the Mac OS clock: seconds since midnight,
// 1 January 1904, in LOCAL time (the Mac clock counts local wall-clock
// seconds, not UTC). Formatting is the English (United States) form of the
// system's default international resources:
//
//   DateString longDate    "Friday, December 18, 2026"
//   DateString abbrevDate  "Fri, Dec 18, 2026"
//   DateString shortDate   "12/18/26"   (month/day without leading zeros)
//   TimeString             "9:11:29 AM" ("9:11 AM" without seconds)
//
// Because the seconds are already local, formatting needs no time zone;
// GetDateTime and the conversions in platform/MacTime.h apply it.
//
// dateTime is read as Mac OS reads it, an unsigned count: a negative value
// is the sign-extended form of a 32-bit count past 1972 (for example an
// SInt32 holding the seconds) and is taken modulo 2^32. Counts beyond 32
// bits (dates after 6 February 2040) are formatted as well.
//
// Only the system's own format is provided: intlHandle must be NULL; any
// other handle is reported on stderr and the default format is used.
#pragma once

#include "MacTypes.h"

typedef SInt8 DateForm;
enum : DateForm {
    shortDate = 0,
    longDate = 1,
    abbrevDate = 2,
};

// The current local time as Mac OS seconds.
void GetDateTime(unsigned long* secs);

void DateString(long dateTime, DateForm longFlag, Str255 result, Handle intlHandle);
void TimeString(long dateTime, Boolean wantSeconds, Str255 result, Handle intlHandle);

// The calendar fields of Mac OS seconds (local time), and back.
struct DateTimeRec {
    short year;
    short month;  // 1 to 12
    short day;    // 1 to 31
    short hour;   // 0 to 23
    short minute;
    short second;
    short dayOfWeek;  // 1 (Sunday) to 7 (Saturday)
};
void SecondsToDate(unsigned long secs, DateTimeRec* d);
// Fields out of range are carried over (month 13 is January of the next
// year), as Mac OS does.
void DateToSeconds(const DateTimeRec* d, unsigned long* secs);
