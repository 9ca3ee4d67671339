// Every test program runs with a home of its own: HOME and the XDG config,
// state, cache and data homes point into a fresh temporary folder, so that
// nothing a test does (nor anything it starts) writes into the real home.
#pragma once

namespace zptest {

// A copy of a test program that one of its tests starts afresh with this
// variable set runs in its parent's home, as GoogleTest's death-test
// children do: its own would outlive a child that ends with _Exit.
inline constexpr const char* kInParentsHomeVariable = "ZPTEST_IN_PARENTS_HOME";

// Makes the folders and points the environment at them (nothing in a copy
// started with kInParentsHomeVariable); the tree is removed when the process
// exits normally. Call from main() before anything reads
// the environment. Exits with a message when the folders cannot be made.
void UseOwnHome();

}  // namespace zptest
