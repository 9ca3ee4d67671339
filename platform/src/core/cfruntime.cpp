/*
 * Gives Core Foundation objects their type, reference count and lifetime. A class is registered
 * once and receives a type id, which InitCFObject writes into the header of a new object. The
 * public CF calls check that header, look the class up by its id and call the class's own
 * finalize, equal or hash function where needed. A NULL argument or an unregistered id is reported
 * and counted, and the call then returns early. Registration takes a lock, while lookups and
 * counters use atomics.
 */
#include "platform/CFRuntime.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace macsys {
namespace {

// Type ids index these tables; id 0 is never handed out, so a zeroed or
// foreign header is recognisably not an object.
constexpr std::size_t kMaxClasses = 64;
std::array<std::atomic<const CFRuntimeClass*>, kMaxClasses> gClasses{};
std::array<std::atomic<std::size_t>, kMaxClasses> gLivePerClass{};
std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gMisuses{0};
std::mutex gRegisterLock;
CFTypeID gNextID = 1;

// Retain count of constants: far from 0 and never changed.
constexpr CFIndex kImmortal = -1;

// The acquire load pairs with the release store in RegisterCFClass, so a thread that sees the
// pointer also sees the filled-in class. An id of 0, or of 64 and up, gives null without touching
// the table.
const CFRuntimeClass* ClassOf(CFTypeID id)
{
    return id > 0 && id < kMaxClasses ? gClasses[id].load(std::memory_order_acquire) : nullptr;
}

// The object header of `cf` if it looks like a registered object.
CFObject* HeaderOf(CFTypeRef cf, const char* call)
{
    if (cf == nullptr) {
        ReportCFMisuse(call, "NULL argument");
        return nullptr;
    }
    auto* object = static_cast<CFObject*>(const_cast<void*>(cf));
    if (ClassOf(object->typeID) == nullptr) {
        ReportCFMisuse(call, "argument is not a Core Foundation object");
        return nullptr;
    }
    return object;
}

}  // namespace

// Registering is idempotent by address: the same cls gets its earlier id back. The table keeps the
// pointer, so cls must outlive its objects. Ids run from 1 to 63, and a 64th distinct class ends
// the process.
CFTypeID RegisterCFClass(const CFRuntimeClass& cls)
{
    std::lock_guard lock(gRegisterLock);
    for (CFTypeID id = 1; id < gNextID; ++id)
        if (gClasses[id].load() == &cls)
            return id;
    if (gNextID == kMaxClasses) {
        // A fixed table keeps lookups lock-free; running out is a build
        // mistake, not a run-time condition, so say so loudly.
        std::fprintf(stderr, "macsys: too many Core Foundation classes (%zu)\n", kMaxClasses);
        std::abort();
    }
    gClasses[gNextID].store(&cls, std::memory_order_release);
    return gNextID++;
}

// The new object starts with one reference, which belongs to its creator. typeID must come from
// RegisterCFClass, as it indexes the live table directly.
void InitCFObject(CFObject& object, CFTypeID typeID)
{
    object.typeID = typeID;
    object.retainCount.store(1, std::memory_order_relaxed);
    gLive.fetch_add(1, std::memory_order_relaxed);
    gLivePerClass[typeID].fetch_add(1, std::memory_order_relaxed);
}

void MakeCFObjectImmortal(CFObject& object)
{
    // exchange returns the old count, so a second call finds kImmortal and does not subtract from
    // the live counts again.
    if (object.retainCount.exchange(kImmortal) != kImmortal) {
        gLive.fetch_sub(1, std::memory_order_relaxed);
        gLivePerClass[object.typeID].fetch_sub(1, std::memory_order_relaxed);
    }
}

const CFObject* CheckCFObject(CFTypeRef cf, CFTypeID typeID, const char* call)
{
    const CFObject* object = HeaderOf(cf, call);
    if (object == nullptr)
        return nullptr;
    if (object->typeID != typeID) {
        ReportCFMisuse(call, std::string("argument is a ") + ClassOf(object->typeID)->name +
                                 ", not a " + ClassOf(typeID)->name);
        return nullptr;
    }
    return object;
}

std::size_t LiveCFObjectCount() { return gLive.load(); }

std::size_t LiveCFObjectCount(CFTypeID typeID)
{
    return typeID < kMaxClasses ? gLivePerClass[typeID].load() : 0;
}

void ReportCFMisuse(const char* call, std::string_view problem)
{
    gMisuses.fetch_add(1);
    std::fprintf(stderr, "macsys: %s: %.*s\n", call, int(problem.size()), problem.data());
}

std::size_t CFMisuseCount() { return gMisuses.load(); }

}  // namespace macsys

using macsys::CFObject;

CFTypeRef CFRetain(CFTypeRef cf)
{
    CFObject* object = macsys::HeaderOf(cf, "CFRetain");
    if (object == nullptr)
        return cf;
    CFIndex count = object->retainCount.load();
    // A failed exchange reloads count, so kImmortal is tested again on the fresh value.
    while (count != macsys::kImmortal &&
           !object->retainCount.compare_exchange_weak(count, count + 1)) {
    }
    return cf;
}

void CFRelease(CFTypeRef cf)
{
    CFObject* object = macsys::HeaderOf(cf, "CFRelease");
    if (object == nullptr)
        return;
    CFIndex count = object->retainCount.load();
    for (;;) {
        if (count == macsys::kImmortal)
            return;
        if (count <= 0) {
            macsys::ReportCFMisuse("CFRelease", "object released more often than retained");
            return;
        }
        if (object->retainCount.compare_exchange_weak(count, count - 1))
            break;
    }
    // count still holds the value before the decrement: 2 means one reference is left, 1 means
    // this call dropped the last.
    if (count != 1)
        return;
    // Saved first, because the header's id is cleared below and the finalizer lookup still needs
    // it.
    const CFTypeID id = object->typeID;
    macsys::gLive.fetch_sub(1, std::memory_order_relaxed);
    macsys::gLivePerClass[id].fetch_sub(1, std::memory_order_relaxed);
    // A freed header must not look like an object if it is used again.
    object->typeID = 0;
    macsys::ClassOf(id)->finalize(object);
}

CFIndex CFGetRetainCount(CFTypeRef cf)
{
    const CFObject* object = macsys::HeaderOf(cf, "CFGetRetainCount");
    if (object == nullptr)
        return 0;
    const CFIndex count = object->retainCount.load();
    // Mac OS reports constants with a huge count; callers only compare.
    return count == macsys::kImmortal ? CFIndex(0x7FFFFFFF) : count;
}

CFTypeID CFGetTypeID(CFTypeRef cf)
{
    const CFObject* object = macsys::HeaderOf(cf, "CFGetTypeID");
    return object == nullptr ? 0 : object->typeID;
}

Boolean CFEqual(CFTypeRef cf1, CFTypeRef cf2)
{
    const CFObject* a = macsys::HeaderOf(cf1, "CFEqual");
    const CFObject* b = macsys::HeaderOf(cf2, "CFEqual");
    // Both arguments were checked before this test, so two bad ones give two reports, and two
    // NULLs are not equal.
    if (a == nullptr || b == nullptr)
        return false;
    if (a == b)
        return true;
    if (a->typeID != b->typeID)
        return false;
    const auto* cls = macsys::ClassOf(a->typeID);
    // A class without an equal function compares by identity alone, which suits CFHash's fallback
    // to the address.
    return cls->equal != nullptr && cls->equal(a, b);
}

CFHashCode CFHash(CFTypeRef cf)
{
    const CFObject* object = macsys::HeaderOf(cf, "CFHash");
    if (object == nullptr)
        return 0;
    const auto* cls = macsys::ClassOf(object->typeID);
    return cls->hash != nullptr ? cls->hash(object) : reinterpret_cast<CFHashCode>(object);
}
