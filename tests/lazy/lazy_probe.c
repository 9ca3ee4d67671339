/* A library of functions that take their arguments in each of the ways the
 * x86-64 calling convention passes them, for the tests of the stubs that
 * load a library at its first call (lazy_binding_test.cpp). */
#include <stdarg.h>

#include "lazy_probe.h"

double zp_probe_mixed(int a, double b, long c, double d, int e, double f, long g, double h, int i,
                      double j, long k, double l, int m, double n, long o, double p, double q,
                      double r)
{
    /* Each argument weighed by its place, so a swapped or lost one shows. */
    return a * 1.0 + b * 2 + c * 3.0 + d * 4 + e * 5.0 + f * 6 + g * 7.0 + h * 8 + i * 9.0 +
           j * 10 + k * 11.0 + l * 12 + m * 13.0 + n * 14 + o * 15.0 + p * 16 + q * 17 + r * 18;
}

double zp_probe_sum(int count, ...)
{
    va_list values;
    va_start(values, count);
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += va_arg(values, double) * (i + 1);
    va_end(values);
    return sum;
}

struct zp_probe_six zp_probe_six_of(long a, long b, long c, long d, long e, long f)
{
    struct zp_probe_six six = {{a, b, c, d, e, f}};
    return six;
}

long zp_probe_twice(long value) { return 2 * value; }
