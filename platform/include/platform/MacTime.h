// Conversions between Unix time (UTC seconds since 1970) and Mac OS seconds
// (local wall-clock seconds since 1904), in the process's time zone (TZ).
#pragma once

#include <cstdint>
#include <ctime>

namespace macsys {

// Seconds from 1 January 1904 to 1 January 1970, both at midnight.
constexpr std::int64_t kMacEpochToUnixEpoch = 2082844800;

// The local wall-clock time of `unixTime` as Mac OS seconds.
std::int64_t UnixToMacSeconds(std::time_t unixTime);

// The Unix time whose local wall-clock time is `macSeconds`. A local time
// that occurs twice (the hour repeated when clocks go back) gives the first
// occurrence; a local time that never occurs (the hour skipped when clocks
// go forward) is read with the offset in force before the change, so 02:30
// in a skipped hour becomes the instant shown as 03:30.
std::time_t MacSecondsToUnix(std::int64_t macSeconds);

}  // namespace macsys
