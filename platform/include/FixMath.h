// Fixed-point arithmetic, as Mac OS defines it. Fixed is 16.16 (MacTypes.h).
//
// Results are those of the Mac OS routines, not of plain C arithmetic:
// - products and quotients are rounded to the nearest representable value,
//   halves upward (toward +infinity), as FixRound documents;
// - a result that does not fit is pinned to the largest value of its sign,
//   0x7FFFFFFF (positiveInfinity) or 0x80000000 (negativeInfinity);
// - dividing by zero never traps: FixDiv gives 0x7FFFFFFF for a dividend of
//   zero or more and 0x80000000 for a negative one (so 0/0 is 0x7FFFFFFF);
//   FixRatio gives 0x7FFFFFFF or 0x80000001.
// No input, INT32_MIN included, has undefined behaviour.
#pragma once

#include <cstdint>

#include "MacTypes.h"

constexpr Fixed fixed1 = 0x00010000;
constexpr long positiveInfinity = 0x7FFFFFFF;
constexpr long negativeInfinity = -0x7FFFFFFF - 1;  // 0x80000000

// Fixed-point quotient of two integers: numer / denom.
Fixed FixRatio(short numer, short denom);
// Product of a and b; 16.16 times 16.16 gives 16.16.
Fixed FixMul(Fixed a, Fixed b);
// Quotient x / y in 16.16.
Fixed FixDiv(Fixed x, Fixed y);
// Nearest integer, halves upward: 4.5 -> 5, -3.5 -> -3. Values that round
// past 32767 give 32767. Inline: picture rectangles are rounded once a box
// in a walk over a spread.
inline short FixRound(Fixed x)
{
    const std::int64_t rounded = (std::int64_t(x) + 0x8000) >> 16;
    return rounded > INT16_MAX ? short(INT16_MAX) : short(rounded);
}

// Long2Fix pins integers outside -32768..32767; Fix2Long rounds to the
// nearest integer as FixRound does, without the 16-bit limit.
Fixed Long2Fix(long x);
long Fix2Long(Fixed x);

// Conversions to and from double. X2Fix rounds to the nearest value, pins
// out-of-range values, and gives 0 for a NaN (Mac OS leaves NaN unspecified;
// 0 is the neutral answer).
double Fix2X(Fixed x);
Fixed X2Fix(double x);
