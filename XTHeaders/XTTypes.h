// Basic types of the host interface: results, callback procedures, host
// object references and the four-character codes that cross the interface.
#pragma once

#include <MacTypes.h>

#include <bit>
#include <cstddef>

// Every host callback and entry point answers with a 32-bit result.
typedef UInt32 XTResult;
typedef SInt32 XTError;  // result of a host operation: 0 for success

enum : XTResult {
    kXTSuccess = 0,
    // What activation, add-hooks and set-up answer when they fail.
    kXTCallbackFailed = 0x51000401,
};

// A host callback: the host passes a pointer to the record of the callback
// code under which it was registered.
typedef XTResult (*xtcallbackproc)(void* record);

// An XTension code or key as the host receives it: in the host's own byte
// order, so the value's bytes, read in memory order, spell the code on every
// architecture ('TLZP' is 0x505A4C54 on a little-endian machine, 0x544C5A50
// on a big-endian one).
constexpr UInt32 XTCODE(const char (&code)[5])
{
    const UInt32 c0 = UInt8(code[0]), c1 = UInt8(code[1]), c2 = UInt8(code[2]), c3 = UInt8(code[3]);
    if constexpr (std::endian::native == std::endian::little)
        return c0 | (c1 << 8) | (c2 << 16) | (c3 << 24);
    else
        return (c0 << 24) | (c1 << 16) | (c2 << 8) | c3;
}
static_assert(std::endian::native == std::endian::little ? XTCODE("TLZP") == 0x505A4C54
                                                         : XTCODE("TLZP") == 0x544C5A50);

// Host objects are opaque to the plug-in.
typedef struct QXString* QXStringRef;
typedef struct QXMutableString* QXMutableStringRef;
typedef UInt32 XTResSpecRef;       // a resource set of a bundle
typedef UInt32 XTFunctionGroupID;  // identifier under which a group is asked for
typedef const void* XTFuncGroupHandle;

// Every function-group table starts with this header. Operations are appended
// to a table, never reordered, so a larger size means a later revision.
struct xtgroupheader {
    UInt32 size;     // sizeof the table as the host built it
    UInt32 version;  // the host's revision of the group
};

// The place of an operation in its group's table, counted from 0 after the
// header. Each group header pins every operation's place and the record's
// size with these, so an operation inserted, moved or removed anywhere but
// at the end fails to compile.
#define XTSLOT(group, operation)                                                                   \
    ((offsetof(group, operation) - sizeof(xtgroupheader)) / sizeof(void (*)()))
#define XTGROUPSIZE(operations) (sizeof(xtgroupheader) + (operations) * sizeof(void (*)()))

// How much of a group's table host generation `generation` offers. An
// operation tagged [gen >= N] is one that generation N appended; a group
// with such operations specialises this for its record, the others offer
// the whole record in every generation. Set-up checks the size for the
// generation the build is for, and the stand-in host offers exactly it.
template <class Group>
constexpr size_t xtgroupsize(int /*generation*/)
{
    return sizeof(Group);
}

// The host's prefix for the identifiers of XTension bundles; a bundle's
// identifier is this prefix followed by the bundle's own name.
#define kXTBundleIdentifierPrefix "org.xthost.xtension."
