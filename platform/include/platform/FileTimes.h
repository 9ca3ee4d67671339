// File times as one number, and how soon after a change a file's times can
// be trusted to show the next one.
#pragma once

#include <cstdint>
#include <ctime>

namespace macsys {

// A file time (or a reading of the clock of file times) in nanoseconds
// since the epoch.
constexpr std::int64_t Nanoseconds(std::int64_t seconds, std::int64_t nanoseconds)
{
    return seconds * 1'000'000'000 + nanoseconds;
}
inline std::int64_t Nanoseconds(const timespec& time)
{
    return Nanoseconds(time.tv_sec, time.tv_nsec);
}

// Linux file systems keep times coarser than their nanoseconds suggest: a
// file changed within this long before it was read can change again without
// its times changing, so a reading made that soon after a change is never
// trusted to show the next one.
constexpr std::int64_t kUnsettledNanoseconds = 50'000'000;

}  // namespace macsys
