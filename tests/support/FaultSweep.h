// Fault sweeps: a run of the plug-in's code repeated with every File
// Manager, Memory Manager and Launch Services call failed in turn, at each
// of its positions, once and from then on. Each run must leave nothing
// alive behind, and must never answer a failure as a success.
#pragma once

#include <gtest/gtest.h>

#include <platform/CFRuntime.h>
#include <platform/FaultInjection.h>

#include <cstdio>
#include <functional>
#include <ostream>

#include "host/Host.h"

namespace zptest {

// The error every injected failure gives.
inline constexpr OSErr kInjected = ioErr;

// What is alive that a run could leave behind.
struct Alive {
    long forks, handles;
    std::size_t cfObjects, strings, mutableStrings, files, boxRecords, epsRecords, namedFiles;
    bool operator==(const Alive&) const = default;
};

inline Alive AliveNow(xthost::Host& host)
{
    return {macsys::OpenForkCount(),
            macsys::LiveHandleCount(),
            macsys::LiveCFObjectCount(),
            host.services().strings().live(),
            host.services().strings().liveMutable(),
            host.workspace().objects().liveFiles(),
            host.workspace().objects().liveBoxRecords(),
            host.workspace().objects().liveEPSRecords(),
            host.services().namedFiles().openCount()};
}

inline std::ostream& operator<<(std::ostream& os, const Alive& a)
{
    return os << "forks " << a.forks << ", handles " << a.handles << ", CF objects " << a.cfObjects
              << ", host strings " << a.strings << "+" << a.mutableStrings << ", files " << a.files
              << ", box records " << a.boxRecords << ", EPS records " << a.epsRecords
              << ", named files " << a.namedFiles;
}

// Runs `run` once without a fault (its answer is the reference), then with
// every call failed at every position, once and persistently. `acceptable`
// judges the answer of a run in which a fault was injected, given the
// reference. Returns the number of runs in which a fault was injected.
template <typename Answer>
long Sweep(const char* what, xthost::Host& host, const std::function<Answer()>& run,
           const std::function<bool(const Answer&, const Answer&)>& acceptable)
{
    using macsys::Call;
    const Alive before = AliveNow(host);
    const Answer reference = run();
    EXPECT_EQ(AliveNow(host), before) << what << " without a fault";
    long runsWithAFault = 0;
    for (int c = 0; c < static_cast<int>(Call::kCount); ++c) {
        const Call call = static_cast<Call>(c);
        for (const bool persistent : {false, true}) {
            for (long nth = 1;; ++nth) {
                macsys::ArmFault(call, nth, kInjected, persistent);
                const Answer answer = run();
                const long injected = macsys::FaultsInjected();
                macsys::DisarmFault();
                SCOPED_TRACE(testing::Message()
                             << what << ": " << macsys::CallName(call) << " call " << nth
                             << (persistent ? " on" : " once"));
                EXPECT_EQ(AliveNow(host), before);
                if (injected == 0) {
                    EXPECT_EQ(answer, reference) << "no fault, another answer";
                    break;
                }
                ++runsWithAFault;
                EXPECT_TRUE(acceptable(answer, reference))
                    << "a failure answered as a success:\n  " << answer << "\nwithout a fault:\n  "
                    << reference;
                if (testing::Test::HasFailure())
                    return runsWithAFault;  // one failing step says it all
            }
        }
    }
    std::printf("[   SWEEP  ] %s: %ld runs with a fault\n", what, runsWithAFault);
    EXPECT_GT(runsWithAFault, 0) << what << ": no call was ever failed";
    return runsWithAFault;
}

}  // namespace zptest
