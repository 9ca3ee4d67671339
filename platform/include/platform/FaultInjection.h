// Fault injection and resource counters for the File Manager and the Memory
// Manager, and fault points of Launch Services (Linux-only, for tests).
//
// Every File Manager and Memory Manager entry point counts its calls, and so
// do the Launch Services calls that look up the path of an item or an
// application (a failure there stands for the lookup failing). A test
// arms a fault: "the Nth call (of one operation, or of any of them) fails with
// this OSErr", either once or persistently from that call on, in the manner of
// SQLite's test VFS. A failing call does what the real call does when the
// system refuses it: nothing is opened or allocated, outputs are left as the
// real failure leaves them, and MemError() reports the error for the Memory
// Manager. Operations that cannot fail on Mac OS (DisposeHandle, DisposePtr,
// BlockMove, HUnlock) are counted but never fail; an injected FSClose failure
// is reported to the caller but the fork is released all the same, as close()
// releases a descriptor even when it reports an error.
//
// The counters of open forks and live handles/pointers let a test prove that
// every path closes and releases what it opened.
#pragma once

#include <MacTypes.h>

#include <cstdint>

namespace macsys {

// The counted operations. Names are those of the Mac OS calls.
enum class Call : int {
    // File Manager
    FSPathMakeRef,
    FSRefMakePath,
    FSGetDataForkName,
    FSOpenFork,
    FSRead,
    FSWrite,
    SetFPos,
    GetFPos,
    GetEOF,
    SetEOF,
    FSClose,  // FSClose and FSCloseFork
    FSpMakeFSRef,
    FSMakeFSSpec,
    FSGetCatalogInfo,
    PBGetCatInfoSync,
    FSpGetFInfo,
    FSpSetFInfo,
    FSpOpenDF,
    // Memory Manager
    NewHandle,  // NewHandle and NewHandleClear
    SetHandleSize,
    HLock,
    HUnlock,
    DisposeHandle,
    NewPtr,  // NewPtr and NewPtrClear
    DisposePtr,
    BlockMove,  // BlockMove and BlockMoveData
    // Launch Services
    LSGetApplicationForItem,
    LSCopyDisplayNameForRef,
    LSOpenFromRefSpec,
    LSGetApplicationForInfo,
    LSCopyItemInfoForRef,
    kCount
};

// "Call" for a fault that counts every call above.
inline constexpr int kAnyCall = -1;

const char* CallName(Call call);

// Arms one fault (replacing any armed one). `call` is a Call value or
// kAnyCall; `nth` counts from 1, from the moment of arming, and counts only
// calls that can fail (with kAnyCall, DisposeHandle and the like are passed
// over). With `persistent` every such call from the Nth on fails; otherwise
// only the Nth.
void ArmFault(int call, long nth, OSErr error, bool persistent);
inline void ArmFault(Call call, long nth, OSErr error, bool persistent)
{
    ArmFault(static_cast<int>(call), nth, error, persistent);
}
// Disarms the fault. Counters of calls restart from zero.
void DisarmFault();
// How many calls the armed fault has failed so far.
long FaultsInjected();

// Calls counted since the last DisarmFault/ResetFaultInjection.
long CallCount(Call call);
long TotalCallCount();

// Live resources, counted from process start (never reset: a reset must not
// hide a leak).
long OpenForkCount();
long LiveHandleCount();
long LivePtrCount();

// Disarms the fault and zeroes the call counters.
void ResetFaultInjection();

// Arms a fault for the lifetime of the object; disarms on destruction.
class ScopedFault {
public:
    ScopedFault(int call, long nth, OSErr error, bool persistent)
    {
        ArmFault(call, nth, error, persistent);
    }
    ScopedFault(Call call, long nth, OSErr error, bool persistent)
    {
        ArmFault(call, nth, error, persistent);
    }
    ~ScopedFault() { DisarmFault(); }
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
};

namespace detail {
// Counts one call of `call`; returns the injected error, or noErr when the
// call is to go ahead. Every counted entry point calls this first.
OSErr EnterCall(Call call);
void AdjustOpenForks(long delta);
void AdjustLiveHandles(long delta);
void AdjustLivePtrs(long delta);
}  // namespace detail

}  // namespace macsys
