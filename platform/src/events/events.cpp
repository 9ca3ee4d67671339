// The Event Manager's clock and double-click interval.
#include <Events.h>

#include <platform/DesktopBackend.h>

#include <time.h>

namespace {

constexpr UInt32 kDefaultDoubleClickTicks = 24;

}  // namespace

UInt32 TickCount()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole ticks, computed at 64 bits; the counter itself wraps at 32.
    const UInt64 ticks = UInt64(now.tv_sec) * 60 + UInt64(now.tv_nsec) * 60 / 1000000000u;
    return UInt32(ticks);
}

UInt32 GetDblTime()
{
    const macsys::DesktopResult<UInt32> setting =
        macsys::CurrentDesktopBackend().DoubleClickMilliseconds();
    if (!setting.ok() || setting.value == 0)
        return kDefaultDoubleClickTicks;
    const UInt64 ticks = (UInt64(setting.value) * 60 + 500) / 1000;
    return ticks == 0 ? 1 : UInt32(ticks > 0xFFFFFFFFu ? 0xFFFFFFFFu : ticks);
}
