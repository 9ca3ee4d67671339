// The object runtime behind CFBase.h, for the units that define Core
// Foundation types (CFString here; CFURL, CFArray, ... elsewhere).
//
// A type is a CFRuntimeClass registered once; each object of it is a
// standard-layout struct whose first member is a CFObject:
//
//     struct __CFThing { macsys::CFObject base; ...payload... };
//     static const macsys::CFRuntimeClass kThingClass = {"CFThing", &FinalizeThing, ...};
//     CFTypeID CFThingGetTypeID() { static const CFTypeID id =
//     macsys::RegisterCFClass(kThingClass); return id; } auto* thing = new __CFThing{};
//     macsys::InitCFObject(thing->base, CFThingGetTypeID());
//
// CFRelease calls `finalize` once, at the last release; it must free the
// object (delete what `new` made). No virtual functions are involved: the
// type id in the header selects the class.
//
// The runtime counts live objects, overall and per type, so tests can prove
// that every path releases what it created.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>

#include "CFBase.h"

namespace macsys {

struct CFObject {
    CFTypeID typeID;
    std::atomic<CFIndex> retainCount;
};

struct CFRuntimeClass {
    const char* name;
    // Frees the object. Required.
    void (*finalize)(CFObject* object) noexcept;
    // Content equality of two objects of this class; null means identity.
    bool (*equal)(const CFObject* a, const CFObject* b) noexcept;
    // Consistent with `equal`; null means the address.
    CFHashCode (*hash)(const CFObject* object) noexcept;
};

// Registers a class for the life of the process; `cls` must be static.
// Returns its type id (never 0). Registering the same class twice returns
// the first id.
CFTypeID RegisterCFClass(const CFRuntimeClass& cls);

// Sets a new object's header: retain count 1, counted as live.
void InitCFObject(CFObject& object, CFTypeID typeID);
// Turns an object into a constant that retain and release leave alone and
// that is not counted as live (CFSTR strings).
void MakeCFObjectImmortal(CFObject& object);

// The object behind `cf` when it is non-null and of type `typeID`; otherwise
// reports the misuse under `call` and returns null.
const CFObject* CheckCFObject(CFTypeRef cf, CFTypeID typeID, const char* call);

std::size_t LiveCFObjectCount();
std::size_t LiveCFObjectCount(CFTypeID typeID);

// Misuse that Mac OS would crash on: reported on stderr and counted.
void ReportCFMisuse(const char* call, std::string_view problem);
std::size_t CFMisuseCount();

}  // namespace macsys
