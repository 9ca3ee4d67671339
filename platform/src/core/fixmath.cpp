#include "FixMath.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int64_t kMax = INT32_MAX;
constexpr int64_t kMin = INT32_MIN;

Fixed Pin(int64_t value)
{
    if (value > kMax)
        return static_cast<Fixed>(kMax);
    if (value < kMin)
        return static_cast<Fixed>(kMin);
    return static_cast<Fixed>(value);
}

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The nearest integer to numerator / denominator, halves upward, for a
// non-zero denominator. |numerator| stays below 2^48, so doubling is safe.
int64_t RoundedQuotient(int64_t numerator, int64_t denominator)
{
    // Flipping both signs keeps the quotient and gives FloorDiv its positive divisor. For -5 / 2
    // the result is floor((-10 + 2) / 4) = -2.
    if (denominator < 0)
        numerator = -numerator, denominator = -denominator;
    return FloorDiv(2 * numerator + denominator, 2 * denominator);
}

}  // namespace

Fixed FixRatio(short numer, short denom)
{
    if (denom == 0)
        return numer >= 0 ? Fixed(0x7FFFFFFF) : Fixed(0x80000001);
    return Pin(RoundedQuotient(int64_t(numer) * 65536, denom));
}

Fixed FixMul(Fixed a, Fixed b)
{
    // |a * b| <= 2^62: no overflow; >> on a negative value is arithmetic.
    return Pin((int64_t(a) * b + 0x8000) >> 16);
}

Fixed FixDiv(Fixed x, Fixed y)
{
    if (y == 0)
        return x >= 0 ? Fixed(kMax) : Fixed(kMin);
    return Pin(RoundedQuotient(int64_t(x) * 65536, y));
}

Fixed Long2Fix(long x)
{
    if (x > 0x7FFF)
        return Fixed(kMax);
    if (x < -0x8000)
        return Fixed(kMin);
    return Fixed(x * 65536);
}

long Fix2Long(Fixed x) { return long((int64_t(x) + 0x8000) >> 16); }

double Fix2X(Fixed x) { return double(x) / 65536.0; }

Fixed X2Fix(double x)
{
    // NaN would slip past both limit tests below, and casting it to an integer is undefined.
    if (std::isnan(x))
        return 0;
    const double scaled = std::floor(x * 65536.0 + 0.5);
    if (scaled >= double(kMax))
        return Fixed(kMax);
    if (scaled <= double(kMin))
        return Fixed(kMin);
    return Fixed(scaled);
}
