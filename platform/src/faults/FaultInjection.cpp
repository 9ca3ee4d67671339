// The fault plan and the counters behind platform/FaultInjection.h.
#include <platform/FaultInjection.h>

#include <array>
#include <atomic>
#include <mutex>

namespace macsys {
namespace {

// `call` is an int so that it can hold either a Call value or kAnyCall.
struct FaultPlan {
    bool armed = false;
    int call = kAnyCall;
    long nth = 0;
    OSErr error = noErr;
    bool persistent = false;
    long seen = 0;  // calls matching `call` since arming
    long injected = 0;
};

// The mutex guards every field here. A plan and the counts are reset together under it, so no call
// is counted against half a plan.
struct State {
    std::mutex mutex;
    FaultPlan plan;
    std::array<long, static_cast<size_t>(Call::kCount)> counts{};
    long total = 0;
};

// Built on first use, so it is ready even for calls made while other static objects are being
// constructed.
State& state()
{
    static State s;
    return s;
}

// Kept outside State, and atomic because they change without its mutex. Arming and disarming leave
// them alone, since forks, handles and pointers that are already live remain so.
std::atomic<long> gOpenForks{0};
std::atomic<long> gLiveHandles{0};
std::atomic<long> gLivePtrs{0};

// Indexed by Call, so the order must match the enum. The assertion below checks only the number of
// names and would not notice two that are swapped.
constexpr const char* kNames[] = {
    "FSPathMakeRef",
    "FSRefMakePath",
    "FSGetDataForkName",
    "FSOpenFork",
    "FSRead",
    "FSWrite",
    "SetFPos",
    "GetFPos",
    "GetEOF",
    "SetEOF",
    "FSClose",
    "FSpMakeFSRef",
    "FSMakeFSSpec",
    "FSGetCatalogInfo",
    "PBGetCatInfoSync",
    "FSpGetFInfo",
    "FSpSetFInfo",
    "FSpOpenDF",
    "NewHandle",
    "SetHandleSize",
    "HLock",
    "HUnlock",
    "DisposeHandle",
    "NewPtr",
    "DisposePtr",
    "BlockMove",
    "LSGetApplicationForItem",
    "LSCopyDisplayNameForRef",
    "LSOpenFromRefSpec",
    "LSGetApplicationForInfo",
    "LSCopyItemInfoForRef",
};
static_assert(std::size(kNames) == static_cast<size_t>(Call::kCount));

// Calls that have no failure on Mac OS: counted, never failed.
bool cannotFail(Call call)
{
    return call == Call::DisposeHandle || call == Call::DisposePtr || call == Call::BlockMove ||
           call == Call::HUnlock;
}

}  // namespace

const char* CallName(Call call)
{
    auto i = static_cast<size_t>(call);
    return i < std::size(kNames) ? kNames[i] : "?";
}

// Replaces any earlier plan and clears the counts, so `nth` is counted from this moment, starting
// at 1.
void ArmFault(int call, long nth, OSErr error, bool persistent)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.plan = FaultPlan{true, call, nth, error, persistent, 0, 0};
    s.counts.fill(0);
    s.total = 0;
}

void DisarmFault()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.plan = FaultPlan{};
    s.counts.fill(0);
    s.total = 0;
}

void ResetFaultInjection() { DisarmFault(); }

long FaultsInjected()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.plan.injected;
}

long CallCount(Call call)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto i = static_cast<size_t>(call);
    return i < s.counts.size() ? s.counts[i] : 0;
}

long TotalCallCount()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.total;
}

long OpenForkCount() { return gOpenForks.load(); }
long LiveHandleCount() { return gLiveHandles.load(); }
long LivePtrCount() { return gLivePtrs.load(); }

namespace detail {

// Each call is counted first, whether or not a plan is armed. With nth 2, a plan that is not
// persistent fails the second matching call alone, while a persistent one fails the second and all
// later ones.
OSErr EnterCall(Call call)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    ++s.counts[static_cast<size_t>(call)];
    ++s.total;
    FaultPlan& p = s.plan;
    if (!p.armed || cannotFail(call))
        return noErr;
    // A call that does not match leaves `seen` unchanged, so `nth` counts matching calls only.
    if (p.call != kAnyCall && p.call != static_cast<int>(call))
        return noErr;
    ++p.seen;
    bool fails = p.persistent ? p.seen >= p.nth : p.seen == p.nth;
    if (!fails)
        return noErr;
    ++p.injected;
    return p.error;
}

void AdjustOpenForks(long delta) { gOpenForks += delta; }
void AdjustLiveHandles(long delta) { gLiveHandles += delta; }
void AdjustLivePtrs(long delta) { gLivePtrs += delta; }

}  // namespace detail
}  // namespace macsys
