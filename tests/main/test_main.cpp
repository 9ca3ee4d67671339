// The main() of every test program: its own home first, then GoogleTest.
#include "support/OwnHome.h"

#include <gtest/gtest.h>

#include <string_view>

int main(int argc, char** argv)
{
    // A death test's child, started afresh, runs in its parent's home.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild |= std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test");
    if (!deathTestChild)
        zptest::UseOwnHome();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
