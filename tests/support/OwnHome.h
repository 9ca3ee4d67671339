// Every test program runs with a home of its own: HOME and the XDG config,
// state, cache and data homes point into a fresh temporary folder, so that
// nothing a test does (nor anything it starts) writes into the real home.
#pragma once

namespace zptest {

// Makes the folders and points the environment at them; the tree is removed
// when the process exits normally. Call from main() before anything reads
// the environment. Exits with a message when the folders cannot be made.
void UseOwnHome();

}  // namespace zptest
