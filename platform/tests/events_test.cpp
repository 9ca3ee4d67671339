// The Event Manager's clock and double-click interval.
#include <gtest/gtest.h>

#include <Events.h>
#include <platform/RecordingBackend.h>

#include <chrono>
#include <thread>

#include "support/CaseName.h"

namespace {

struct IntervalCase {
    const char* name;
    UInt32 milliseconds;  // the desktop's setting; 0: it has none
    UInt32 ticks;
};

const IntervalCase kIntervalCases[] = {
    {"NoSettingGives24Ticks", 0, 24},
    {"GnomesDefault400ms", 400, 24},
    {"RoundsToTheNearestTick", 508, 30},  // 30.48 ticks
    {"RoundsUp", 509, 31},                // 30.54 ticks
    {"ShortestIsOneTick", 1, 1},
    {"LongSetting", 2000, 120},
    {"HugeSettingKeptAtFullRange", 4000000000u, 240000000u},
};

class IntervalTest : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalTest, GetDblTimeFollowsTheDesktop)
{
    macsys::RecordingBackend backend;
    macsys::ScopedDesktopBackend installed(backend);
    backend.SetDoubleClickMilliseconds(GetParam().milliseconds);
    EXPECT_EQ(GetDblTime(), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Facts, IntervalTest, ::testing::ValuesIn(kIntervalCases),
                         zptest::CaseName());

TEST(TickCountTest, CountsSixtiethsOfASecond)
{
    const UInt32 before = TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const UInt32 elapsed = TickCount() - before;
    EXPECT_GE(elapsed, 5u);
    EXPECT_LT(elapsed, 600u) << "a tenth of a second is 6 ticks, not 10 seconds";
}

}  // namespace
