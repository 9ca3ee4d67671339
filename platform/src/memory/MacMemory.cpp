// The Memory Manager over malloc. Each block carries a header so that a
// pointer or handle can be checked against the table of live blocks before
// it is used: a bad or disposed one sets memWZErr instead of corrupting the
// heap.
#include <MacMemory.h>

#include <platform/FaultInjection.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

using macsys::Call;
using macsys::detail::EnterCall;

namespace {

// A handle's master pointer and what the Memory Manager knows of the block.
// `block` must stay the first member: a Handle is the address of it.
struct MasterPointer {
    // NewEmptyHandle leaves this null with a size of 0; SetHandleSize then allocates on its first
    // successful call, even for a new size of 0.
    char* block;
    // The size asked for, not the size allocated: a size of 0 has one byte behind it, and a shrunk
    // block keeps its old allocation.
    Size size;
    bool locked;
};

// The tables of live blocks, both guarded by the one mutex. Handles are keyed by master pointer
// address; plain pointers map to the size asked for.
struct Heap {
    std::mutex mutex;
    std::unordered_set<MasterPointer*> handles;
    std::unordered_map<void*, Size> pointers;
};

// Built on first use, so a call made during another file's static initialisation still finds it
// constructed.
Heap& heap()
{
    static Heap h;
    return h;
}

// Per thread, so one thread's call cannot overwrite the result another is about to read through
// MemError.
thread_local OSErr gMemError = noErr;

OSErr setError(OSErr err)
{
    gMemError = err;
    return err;
}

MasterPointer* asMaster(Handle h) { return reinterpret_cast<MasterPointer*>(h); }

// The handle's master pointer, or null with MemError set. Caller holds the lock.
MasterPointer* liveHandle(Handle h)
{
    if (!h) {
        setError(nilHandleErr);
        return nullptr;
    }
    MasterPointer* mp = asMaster(h);
    // Looks the address up without dereferencing it, since a bad handle may point at anything;
    // fields are read only after a match.
    if (!heap().handles.count(mp)) {
        setError(memWZErr);
        return nullptr;
    }
    return mp;
}

// Only judges the size; the caller records the error, so this is usable before or after the lock
// is taken.
OSErr checkSize(Size size)
{
    if (size < 0)
        return memSCErr;
    if (size > kMaxBlockSize)
        return memFullErr;
    return noErr;
}

// malloc never hands out null for a zero-byte block, so a zero-length handle
// still has a master pointer that is not NULL, as on Mac OS.
char* allocate(Size size, bool clear)
{
    size_t n = size > 0 ? size_t(size) : 1;
    return static_cast<char*>(clear ? std::calloc(1, n) : std::malloc(n));
}

Handle newHandle(Size size, bool clear)
{
    // A nonzero result from EnterCall becomes this call's error before anything is allocated.
    if (OSErr err = EnterCall(Call::NewHandle)) {
        setError(err);
        return nullptr;
    }
    if (OSErr err = checkSize(size)) {
        setError(err);
        return nullptr;
    }
    char* block = allocate(size, clear);
    // Either allocation failing ends in the same branch below, where freeing a null block does
    // nothing.
    auto* mp = block ? new (std::nothrow) MasterPointer{block, size, false} : nullptr;
    if (!mp) {
        std::free(block);
        setError(memFullErr);
        return nullptr;
    }
    {
        std::lock_guard lock(heap().mutex);
        // Inserting can itself run out of memory. Both allocations are then released and the
        // failure is reported through MemError, with the live count not yet raised.
        try {
            heap().handles.insert(mp);
        } catch (const std::bad_alloc&) {
            std::free(block);
            delete mp;
            setError(memFullErr);
            return nullptr;
        }
    }
    macsys::detail::AdjustLiveHandles(+1);
    setError(noErr);
    return reinterpret_cast<Handle>(mp);
}

Ptr newPtr(Size size, bool clear)
{
    if (OSErr err = EnterCall(Call::NewPtr)) {
        setError(err);
        return nullptr;
    }
    if (OSErr err = checkSize(size)) {
        setError(err);
        return nullptr;
    }
    char* block = allocate(size, clear);
    if (!block) {
        setError(memFullErr);
        return nullptr;
    }
    {
        std::lock_guard lock(heap().mutex);
        try {
            heap().pointers.emplace(block, size);
        } catch (const std::bad_alloc&) {
            std::free(block);
            setError(memFullErr);
            return nullptr;
        }
    }
    macsys::detail::AdjustLivePtrs(+1);
    setError(noErr);
    return block;
}

}  // namespace

OSErr MemError(void) { return gMemError; }

Handle NewHandle(Size byteCount) { return newHandle(byteCount, false); }
Handle NewHandleClear(Size byteCount) { return newHandle(byteCount, true); }

Handle NewEmptyHandle(void)
{
    // Going through newHandle registers and counts the handle like any other; only its one-byte
    // block is then given back.
    Handle h = newHandle(0, false);
    if (h) {
        std::free(*h);
        *h = nullptr;
    }
    return h;
}

void DisposeHandle(Handle h)
{
    // The result is ignored, so disposal goes ahead whatever EnterCall returns.
    EnterCall(Call::DisposeHandle);
    std::lock_guard lock(heap().mutex);
    MasterPointer* mp = liveHandle(h);
    if (!mp)
        return;
    // Leaves the table before the memory is freed, so a second dispose of the same handle finds no
    // entry and gets memWZErr.
    heap().handles.erase(mp);
    std::free(mp->block);
    delete mp;
    macsys::detail::AdjustLiveHandles(-1);
    setError(noErr);
}

Size GetHandleSize(Handle h)
{
    // A return of 0 may mean an empty block or a bad handle; only MemError tells them apart.
    std::lock_guard lock(heap().mutex);
    MasterPointer* mp = liveHandle(h);
    if (!mp)
        return 0;
    setError(noErr);
    return mp->size;
}

void SetHandleSize(Handle h, Size newSize)
{
    if (OSErr err = EnterCall(Call::SetHandleSize)) {
        setError(err);
        return;
    }
    std::lock_guard lock(heap().mutex);
    MasterPointer* mp = liveHandle(h);
    if (!mp)
        return;
    if (OSErr err = checkSize(newSize)) {
        setError(err);
        return;
    }
    // With a locked block of 100, asking for 200 fails and asking for 50 succeeds. After that,
    // going back to 100 counts as growth and fails too, though the allocation was never cut.
    if (newSize > mp->size && mp->locked && mp->block) {
        setError(memFullErr);  // a locked block cannot move to grow
        return;
    }
    if (newSize <= mp->size && mp->block) {
        mp->size = newSize;  // shrinks in place, so a locked block stays put
        setError(noErr);
        return;
    }
    // A null block makes realloc act as malloc. On failure the old block and size stay valid; on
    // success the block may have moved, so callers must read *h again. Added bytes are not
    // cleared, even for a handle from NewHandleClear.
    char* grown = static_cast<char*>(std::realloc(mp->block, size_t(newSize > 0 ? newSize : 1)));
    if (!grown) {
        setError(memFullErr);
        return;
    }
    mp->block = grown;
    mp->size = newSize;
    setError(noErr);
}

void HLock(Handle h)
{
    if (OSErr err = EnterCall(Call::HLock)) {
        setError(err);
        return;
    }
    std::lock_guard lock(heap().mutex);
    if (MasterPointer* mp = liveHandle(h)) {
        // A flag, not a count: one HUnlock undoes any number of HLock calls.
        mp->locked = true;
        setError(noErr);
    }
}

void HUnlock(Handle h)
{
    EnterCall(Call::HUnlock);
    std::lock_guard lock(heap().mutex);
    if (MasterPointer* mp = liveHandle(h)) {
        mp->locked = false;
        setError(noErr);
    }
}

SInt8 HGetState(Handle h)
{
    std::lock_guard lock(heap().mutex);
    MasterPointer* mp = liveHandle(h);
    if (!mp)
        return 0;
    setError(noErr);
    // Only the top bit carries state, so the result reads as -128 when locked; HSetState takes the
    // same bit back and ignores the others.
    return mp->locked ? SInt8(0x80) : SInt8(0);
}

void HSetState(Handle h, SInt8 flags)
{
    std::lock_guard lock(heap().mutex);
    if (MasterPointer* mp = liveHandle(h)) {
        mp->locked = (UInt8(flags) & 0x80) != 0;
        setError(noErr);
    }
}

OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, long size)
{
    // A negative size passes here and is refused by NewHandle with memSCErr. On every failure
    // *dstHndl is left as it was.
    if (!dstHndl || (size > 0 && !srcPtr))
        return setError(paramErr);
    Handle h = NewHandle(size);
    if (!h)
        return MemError();
    if (size > 0)
        std::memcpy(*h, srcPtr, size_t(size));
    *dstHndl = h;
    return setError(noErr);
}

OSErr HandToHand(Handle* theHndl)
{
    if (!theHndl)
        return setError(paramErr);
    // Also validates the source, so it must come before **theHndl is read. The lock is not held
    // during the copy, so no other thread may resize or dispose the source meanwhile.
    Size size = GetHandleSize(*theHndl);
    if (OSErr err = MemError())
        return err;
    Handle copy = NewHandle(size);
    if (!copy)
        return MemError();
    if (size > 0)
        std::memcpy(*copy, **theHndl, size_t(size));
    *theHndl = copy;
    return setError(noErr);
}

Ptr NewPtr(Size byteCount) { return newPtr(byteCount, false); }
Ptr NewPtrClear(Size byteCount) { return newPtr(byteCount, true); }

void DisposePtr(Ptr p)
{
    EnterCall(Call::DisposePtr);
    // Disposing null succeeds, whereas GetPtrSize reports memWZErr for it.
    if (!p) {
        setError(noErr);
        return;
    }
    std::lock_guard lock(heap().mutex);
    auto it = heap().pointers.find(p);
    if (it == heap().pointers.end()) {
        setError(memWZErr);
        return;
    }
    heap().pointers.erase(it);
    std::free(p);
    macsys::detail::AdjustLivePtrs(-1);
    setError(noErr);
}

Size GetPtrSize(Ptr p)
{
    std::lock_guard lock(heap().mutex);
    auto it = p ? heap().pointers.find(p) : heap().pointers.end();
    if (it == heap().pointers.end()) {
        setError(memWZErr);
        return 0;
    }
    setError(noErr);
    return it->second;
}

void BlockMove(const void* srcPtr, void* destPtr, Size byteCount)
{
    EnterCall(Call::BlockMove);
    // A count of zero or less, or a null pointer, copies nothing and still ends in noErr. memmove
    // lets the ranges overlap.
    if (byteCount > 0 && srcPtr && destPtr)
        std::memmove(destPtr, srcPtr, size_t(byteCount));
    setError(noErr);
}

void BlockMoveData(const void* srcPtr, void* destPtr, Size byteCount)
{
    BlockMove(srcPtr, destPtr, byteCount);
}
