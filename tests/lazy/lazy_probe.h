/* The functions of lazy_probe.c. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

double zp_probe_mixed(int a, double b, long c, double d, int e, double f, long g, double h, int i,
                      double j, long k, double l, int m, double n, long o, double p, double q,
                      double r);
/* The sum of `count` doubles, each times its place (1, 2, ...). */
double zp_probe_sum(int count, ...);
/* Returned in memory the caller gives, its address an argument of its own. */
struct zp_probe_six {
    long values[6];
};
struct zp_probe_six zp_probe_six_of(long a, long b, long c, long d, long e, long f);
long zp_probe_twice(long value);
/* In no library: its stub's library cannot be loaded. */
long zp_probe_absent(long value);

#ifdef __cplusplus
}
#endif
