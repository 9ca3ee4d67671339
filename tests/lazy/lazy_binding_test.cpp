// The stubs of a library loaded at its first call (cmake/LazyLibraries.cmake):
// each function below has a library of stubs of its own, over one probe
// library, so its first call in this process is the call that loads and
// binds, whatever order the tests run in. Each call is made twice: the first
// goes through the binding, the second straight to the function.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "lazy/lazy_probe.h"

namespace {

TEST(LazyBindingTest, ArgumentsInRegistersAndOnTheStackArriveWhole)
{
    // Six integers and eight doubles fill the registers; the rest go on the
    // stack, where the binding must leave them.
    double expected = 0;
    const double weights[] = {1,    2.5, 3,     4.25, 5,    6.5, 7,     8.75, 9,
                              10.5, 11,  12.25, 13,   14.5, 15,  16.75, 17.5, 18.25};
    for (int place = 0; place < 18; ++place)
        expected += weights[place] * (place + 1);
    for (int call = 0; call < 2; ++call)
        EXPECT_DOUBLE_EQ(zp_probe_mixed(1, 2.5, 3, 4.25, 5, 6.5, 7, 8.75, 9, 10.5, 11, 12.25, 13,
                                        14.5, 15, 16.75, 17.5, 18.25),
                         expected)
            << "call " << call;
}

TEST(LazyBindingTest, AVariadicCallKeepsItsCountOfVectorRegisters)
{
    for (int call = 0; call < 2; ++call)
        EXPECT_DOUBLE_EQ(zp_probe_sum(9, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0),
                         1 + 4 + 9 + 16 + 25 + 36 + 49 + 64 + 81)
            << "call " << call;
}

TEST(LazyBindingTest, AStructureReturnedInMemoryComesBack)
{
    for (int call = 0; call < 2; ++call) {
        zp_probe_six six = zp_probe_six_of(-1, 2, -3, 4, -5, 6);
        EXPECT_EQ(std::vector<long>(six.values, six.values + 6),
                  (std::vector<long>{-1, 2, -3, 4, -5, 6}))
            << "call " << call;
    }
}

TEST(LazyBindingTest, FirstCallsFromManyThreadsAtOnceAllArrive)
{
    std::vector<long> results(16);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = zp_probe_twice(long(i) + 100); });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], 2 * (long(i) + 100));
}

TEST(LazyBindingDeathTest, ALibraryThatCannotBeLoadedStopsTheProgramNamingIt)
{
    EXPECT_DEATH(zp_probe_absent(1), "cannot load libzp_lazy_absent\\.so\\.1: .*");
}

}  // namespace
