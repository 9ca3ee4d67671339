#include "support/FileEdits.h"

#include <gtest/gtest.h>

#include <platform/FileTimes.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace zptest {

void EditInPlace(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void ReplaceByRename(const std::string& path, const std::string& bytes)
{
    const std::string beside = path + ".new";
    EditInPlace(beside, bytes);
    ASSERT_EQ(std::rename(beside.c_str(), path.c_str()), 0) << path;
}

void WaitPastTimeGranularity()
{
    // Twice the granularity and a margin: the clock that stamps files runs
    // a tick behind the one a reader asks, and a loaded machine is late.
    std::this_thread::sleep_for(std::chrono::nanoseconds(2 * macsys::kUnsettledNanoseconds) +
                                std::chrono::milliseconds(20));
}

}  // namespace zptest
