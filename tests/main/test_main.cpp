// The main() of every test program: its own home first, then GoogleTest.
#include "support/OwnHome.h"

#include <gtest/gtest.h>

#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's exit-time check reads the dynamic TLS blocks it saw
// handed out through __tls_get_addr. librsvg (loaded with dlopen at the
// first SVG) leaves an entry there whose bounds are garbage, and the check
// then dies in its own tracer ("Tracer caught signal 11") after every test
// passed, in some orders of the tests and not in others. Not tracking those
// blocks loses only pointers held nowhere but in a loaded library's
// thread-local storage, which no code of ours keeps.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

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
