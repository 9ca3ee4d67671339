// Fixed-point arithmetic as tables of Mac OS results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "FixMath.h"

#include "support/CaseName.h"

namespace {

constexpr Fixed kPlusInf = 0x7FFFFFFF;
constexpr Fixed kMinusInf = INT32_MIN;  // 0x80000000
constexpr Fixed F(double v) { return Fixed(v * 65536.0); }

struct BinaryCase {
    const char* name;
    Fixed a, b;
    Fixed expected;
    friend void PrintTo(const BinaryCase& c, std::ostream* os) { *os << c.name; }
};

class FixMulTest : public testing::TestWithParam<BinaryCase> {};
TEST_P(FixMulTest, MacOSResult)
{
    EXPECT_EQ(FixMul(GetParam().a, GetParam().b), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Facts, FixMulTest,
    testing::Values(BinaryCase{"TwoTimesThree", F(2), F(3), F(6)},
                    BinaryCase{"HalfTimesHalf", F(0.5), F(0.5), F(0.25)},
                    BinaryCase{"NegativeTimesPositive", F(-1.5), F(2), F(-3)},
                    // 273066 units (4.16666) times 72: an exact product, no rounding.
                    BinaryCase{"ScaleBy72", 273066, F(72), 19660752},
                    // 1/65536 * 1/2 = 1/131072: exactly half a unit, rounds up to 1.
                    BinaryCase{"HalfUnitRoundsUp", 1, 0x8000, 1},
                    // -1/131072 rounds up to 0, not away from zero.
                    BinaryCase{"NegativeHalfUnitRoundsUp", -1, 0x8000, 0},
                    BinaryCase{"PositiveOverflowPins", F(256), F(256), kPlusInf},
                    BinaryCase{"NegativeOverflowPins", F(-256), F(256), kMinusInf},
                    BinaryCase{"MinTimesMinusOnePins", kMinusInf, F(-1), kPlusInf},
                    BinaryCase{"MinTimesOne", kMinusInf, F(1), kMinusInf},
                    BinaryCase{"MinTimesMin", kMinusInf, kMinusInf, kPlusInf},
                    BinaryCase{"ByZero", kPlusInf, 0, 0}),
    zptest::CaseName());

class FixDivTest : public testing::TestWithParam<BinaryCase> {};
TEST_P(FixDivTest, MacOSResult)
{
    EXPECT_EQ(FixDiv(GetParam().a, GetParam().b), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Facts, FixDivTest,
    testing::Values(BinaryCase{"SixByThree", F(6), F(3), F(2)},
                    BinaryCase{"OneByFour", F(1), F(4), F(0.25)},
                    BinaryCase{"NegativeByPositive", F(-6), F(4), F(-1.5)},
                    BinaryCase{"BothNegative", F(-6), F(-4), F(1.5)},
                    // 1/3 = 21845.33 units -> 21845; 2/3 = 43690.67 -> 43691.
                    BinaryCase{"OneThirdRoundsDown", F(1), F(3), 21845},
                    BinaryCase{"TwoThirdsRoundsUp", F(2), F(3), 43691},
                    BinaryCase{"MinusTwoThirdsRoundsUp", F(-2), F(3), -43691},
                    // 300 dpi stated per centimetre: 118/1 / 0.39369 (25801 in 16.16).
                    BinaryCase{"CentimetreResolution", F(118), 25801, 19642888},  // 299.727
                    BinaryCase{"ZeroByZero", 0, 0, kPlusInf},
                    BinaryCase{"PositiveByZero", F(5), 0, kPlusInf},
                    BinaryCase{"NegativeByZero", F(-5), 0, kMinusInf},
                    BinaryCase{"MinByZero", kMinusInf, 0, kMinusInf},
                    BinaryCase{"MinByMinusOnePins", kMinusInf, F(-1), kPlusInf},
                    BinaryCase{"MinByOne", kMinusInf, F(1), kMinusInf},
                    BinaryCase{"LargeBySmallPins", F(30000), 1, kPlusInf},
                    BinaryCase{"NegativeLargeBySmallPins", F(-30000), 1, kMinusInf},
                    BinaryCase{"SmallestDivisorNegative", 1, -1, F(-1)}),
    zptest::CaseName());

struct RatioCase {
    const char* name;
    short numer, denom;
    Fixed expected;
    friend void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }
};
class FixRatioTest : public testing::TestWithParam<RatioCase> {};
TEST_P(FixRatioTest, MacOSResult)
{
    EXPECT_EQ(FixRatio(GetParam().numer, GetParam().denom), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Facts, FixRatioTest,
                         testing::Values(RatioCase{"ThreeHalves", 3, 2, F(1.5)},
                                         RatioCase{"MinusOneThird", -1, 3, -21845},
                                         RatioCase{"Whole", 144, 1, F(144)},
                                         RatioCase{"PositiveByZero", 7, 0, kPlusInf},
                                         RatioCase{"ZeroByZero", 0, 0, kPlusInf},
                                         RatioCase{"NegativeByZero", -7, 0, Fixed(0x80000001)},
                                         RatioCase{"MinByMinusOnePins", -32768, -1, kPlusInf},
                                         RatioCase{"MinByOne", -32768, 1, kMinusInf}),
                         zptest::CaseName());

struct RoundCase {
    const char* name;
    Fixed x;
    short expected;
    friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }
};
class FixRoundTest : public testing::TestWithParam<RoundCase> {};
TEST_P(FixRoundTest, MacOSResult) { EXPECT_EQ(FixRound(GetParam().x), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Facts, FixRoundTest,
                         testing::Values(RoundCase{"FourPointFiveUp", F(4.5), 5},
                                         RoundCase{"MinusThreePointFiveUp", F(-3.5), -3},
                                         RoundCase{"JustBelowHalf", F(4.5) - 1, 4},
                                         RoundCase{"MinusJustBelowHalf", F(-3.5) - 1, -4},
                                         RoundCase{"Zero", 0, 0},
                                         RoundCase{"LargestPinsTo32767", kPlusInf, 32767},
                                         RoundCase{"Smallest", kMinusInf, -32768}),
                         zptest::CaseName());

TEST(FixConversions, LongAndDouble)
{
    EXPECT_EQ(Long2Fix(3), F(3));
    EXPECT_EQ(Long2Fix(-32768), kMinusInf);
    EXPECT_EQ(Long2Fix(32767), Fixed(0x7FFF0000));
    EXPECT_EQ(Long2Fix(32768), kPlusInf);
    EXPECT_EQ(Long2Fix(-32769), kMinusInf);
    EXPECT_EQ(Long2Fix(std::numeric_limits<long>::min()), kMinusInf);

    EXPECT_EQ(Fix2Long(F(2.5)), 3);
    EXPECT_EQ(Fix2Long(F(-2.5)), -2);
    EXPECT_EQ(Fix2Long(F(-2.75)), -3);
    EXPECT_EQ(Fix2Long(kPlusInf), 32768);  // no 16-bit limit, unlike FixRound
    EXPECT_EQ(Fix2Long(kMinusInf), -32768);

    EXPECT_DOUBLE_EQ(Fix2X(F(1.25)), 1.25);
    EXPECT_DOUBLE_EQ(Fix2X(kMinusInf), -32768.0);
    EXPECT_EQ(X2Fix(1.25), F(1.25));
    EXPECT_EQ(X2Fix(-0.5 / 65536), 0);  // half a unit rounds up
    EXPECT_EQ(X2Fix(72.9), 4777574);
    EXPECT_EQ(X2Fix(1e9), kPlusInf);
    EXPECT_EQ(X2Fix(-1e9), kMinusInf);
    EXPECT_EQ(X2Fix(INFINITY), kPlusInf);
    EXPECT_EQ(X2Fix(-INFINITY), kMinusInf);
    EXPECT_EQ(X2Fix(NAN), 0);
}

}  // namespace
