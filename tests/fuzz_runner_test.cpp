// fuzz/run.sh, run over a stand-in fuzzer: a script that prints libFuzzer's
// status lines, starts a worker of its own (as fork mode does) and leaves
// a process of someone else running whose command line looks like one of
// the run's workers.
#include "support/CommandLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using zptest::Quote;

// Whether the process whose id is written in `file` is still running.
bool Running(const std::string& file)
{
    const std::string text = zptest::ReadFile(file);
    if (text.empty())
        return false;
    const pid_t pid = std::stoi(text);
    return kill(pid, 0) == 0;
}

TEST(FuzzRunnerTest, StopsTheWorkersItStartedAndNothingElse)
{
    zptest::TempDir folder;
    const std::string ids = folder.path().string();
    // The stand-in's worker and the other process both outlive it unless
    // stopped; the other one is in a session of its own, as anyone's is.
    folder.write("build/fuzz/standin_fuzz",
                 "#!/bin/sh\n"
                 "sh -c 'sleep 120; :' &\n"
                 "echo $! > " +
                     Quote(ids + "/worker") +
                     "\n"
                     "setsid sh -c 'sleep 120; : libFuzzerTemp.FuzzWithFork'$$'.dir' &\n"
                     "echo $! > " +
                     Quote(ids + "/other") +
                     "\n"
                     "n=0\n"
                     "while :; do n=$((n + 1)); printf '#%s: cov: 7 ft: 9 corp: 1 exec/s: 1\\n' $n;"
                     " sleep 0.2; done\n");
    ASSERT_EQ(zptest::RunCommand("chmod +x " + Quote(ids + "/build/fuzz/standin_fuzz")).status, 0);

    const zptest::CommandOutput run = zptest::RunCommand(
        "BUILD=" + Quote(ids + "/build") + " WORK=" + Quote(ids + "/work") +
        " FORK=2 POLL=1 LIMIT=2 sh " + Quote(std::string(ZP_SOURCE_DIR) + "/fuzz/run.sh") +
        " standin >/dev/null 2>&1");
    EXPECT_EQ(run.status, 0);
    // The worker may take a moment to go once told.
    for (int i = 0; i < 50 && Running(ids + "/worker"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(Running(ids + "/worker")) << "the run's own worker was left running";
    EXPECT_TRUE(Running(ids + "/other")) << "a process the run did not start was stopped";
    if (Running(ids + "/other"))
        kill(std::stoi(zptest::ReadFile(ids + "/other")), SIGTERM);
    EXPECT_NE(zptest::ReadFile(ids + "/work/results.txt").find("standin execs="),
              std::string::npos);
}

}  // namespace
