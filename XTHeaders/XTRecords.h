// The records the host passes to the plug-in's entry point and callbacks.
// Each is led by its size so that it can grow.
#pragma once

#include <cstddef>

#include "XTTypes.h"

struct EventRecord;
struct xtcore_group;

// XTActivateCallback's argument. `core` holds the operations that work from
// activation on [owned by the host, valid for the life of the process].
struct xtactivaterec {
    UInt32 size;
    const xtcore_group* core;
};

// Argument of the add-hooks callback.
struct xtaddxthooksrec {
    UInt32 size;
};

// Argument of the set-up callback. The three interface values identify the
// host generation that filled it; `initsetuprecord` compares them with the
// values the host-interface layer was built for.
struct xtsetuprec {
    UInt32 size;
    SInt16 majorVersion;      // 5 for generations 7 to 9
    SInt16 revision;          // 352 (gen 9), 295 (gen 8), 261 (gen 7)
    UInt32 interfaceVersion;  // 0x40E70000 (gen 9), 0x40C70000, 0x40A50000
    UInt32 hostGeneration;
    // Generation 7's record only (later records end before it): copies the
    // first `tableSize` bytes of the table of group `id` into `table`, the
    // plug-in's own storage, which then serves as the group's handle. An
    // error when the host does not offer the group or offers less of it.
    XTError (*copyFunctionGroup)(XTFunctionGroupID id, void* table, UInt32 tableSize);
};

// The size of the set-up record of each host generation.
constexpr UInt32 xtsetuprecsize(int generation)
{
    return generation <= 7 ? sizeof(xtsetuprec) : offsetof(xtsetuprec, copyFunctionGroup);
}

// Argument of the language callback (code 5).
struct xtsetlanguagerec {
    UInt32 size;
    SInt32 language;
};

// Argument of the idle callback (code 10). Its third field points to the
// event the host is handling [owned by the host, valid during the call].
struct xtidlerec {
    UInt32 size;
    UInt32 flags;
    EventRecord* event;
};
