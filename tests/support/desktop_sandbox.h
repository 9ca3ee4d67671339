// Test support for desktop services: isolation of the test process from the
// user's desktop, desktop entries for sandboxes, and a program that records
// the argument vector it was started with.
#pragma once

#include <platform/XdgSandbox.h>

#include <platform/DesktopBackend.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace macsys {
// GoogleTest prints errors by name.
inline void PrintTo(DesktopError error, std::ostream* os) { *os << DesktopErrorName(error); }
}  // namespace macsys

namespace zptest {

// Points this process's XDG folders at a private sandbox, takes away its
// session bus and desktop name, so that nothing a test does (nor GIO's
// process-wide caches) sees the user's desktop. Call from main() before
// anything uses GIO; the sandbox lives until the process exits.
void IsolateDesktopEnvironment();

// The text of an application's desktop entry. `extra` lines are appended
// to the [Desktop Entry] group as given.
std::string ApplicationEntry(const std::string& name, const std::string& exec,
                             const std::string& mimeTypes = "", const std::string& extra = "");

// A program (a small sh script, started directly: no shell parses its
// arguments on the way) that writes the argument vector it receives, argv[0]
// first, NUL-terminated, to `output`, renaming it into place when complete.
struct ArgvRecorder {
    std::string program;
    std::string output;
};
ArgvRecorder WriteArgvRecorder(const macsys::XdgSandbox& sandbox, const std::string& name);

// Waits until the recorder's output appears, reads and removes it.
// nullopt when it has not appeared within `limit`.
std::optional<std::vector<std::string>> TakeArgv(const ArgvRecorder& recorder,
                                                 std::chrono::milliseconds limit);

// Runs a program with `env` as its whole environment and returns its
// standard output; nullopt when it cannot be run or exits non-zero.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv,
                                      const std::vector<std::string>& env);

}  // namespace zptest
