// The host-interface layer's glue, compiled into each plug-in build with that
// build's HOST_GENERATION: the bound handles, the set-up record check and the
// group-binding functions.
#include <cstring>

#include "XTBuildSwitches.h"
#include "XTGroups.h"
#include "XTInterfaceVersion.h"

#ifndef HOST_GENERATION
#error "HOST_GENERATION must be 7, 8 or 9"
#endif

// Binds the plug-in to the host's function tables and refuses a host that does not match the
// generation this build is for. Control runs in steps: xtbindactivaterecord stores the core table,
// initsetuprecord needs it before it accepts the set-up record, and the setup functions then fill
// one global handle per layer group. Each table passes through xtgroupiscomplete before its handle
// is left set.
static constexpr xtinterfacevalues kBuiltFor = xtinterfacefor(HOST_GENERATION);
static_assert(kBuiltFor.majorVersion != 0, "unknown HOST_GENERATION");

const xtcore_group* xtcoreptr = nullptr;
xtsetuprec* xtsetupptr = nullptr;

#define XT_DEFINE_HANDLE(name, id) const name##_group* name##_funchndl = nullptr;
XT_FOR_EACH_LAYER_GROUP(XT_DEFINE_HANDLE)
#undef XT_DEFINE_HANDLE

#define XT_DEFINE_NAMED(handle, type, id) const type* handle = nullptr;
XT_FOR_EACH_NAMED_GROUP(XT_DEFINE_NAMED)
#undef XT_DEFINE_NAMED

bool xtgroupiscomplete(const void* table, size_t expectedSize)
{
    if (table == nullptr)
        return false;
    xtgroupheader header;
    std::memcpy(&header, table, sizeof header);
    // The size is tested before any slot is read, so the loop stays inside the table. A larger
    // table passes, because later revisions only append operations.
    if (header.size < expectedSize)
        return false;
    // Every slot after the header is a function pointer.
    const auto* bytes = static_cast<const unsigned char*>(table);
    // With 8-byte pointers and four operations expectedSize is 8 + 4 * 8 = 40, so offsets 8, 16,
    // 24 and 32 are checked. Slots beyond expectedSize are ignored.
    for (size_t offset = sizeof(xtgroupheader); offset + sizeof(void*) <= expectedSize;
         offset += sizeof(void*)) {
        void* slot = nullptr;
        std::memcpy(&slot, bytes + offset, sizeof slot);
        if (slot == nullptr)
            return false;
    }
    return true;
}

bool xtbindactivaterecord(const xtactivaterec* record)
{
    // The record's own size is tested before core is read, since a shorter record might end before
    // that field.
    if (record == nullptr || record->size < sizeof(xtactivaterec) ||
        !xtgroupiscomplete(record->core, xtgroupsize<xtcore_group>(HOST_GENERATION)))
        return false;
    xtcoreptr = record->core;
    return true;
}

XTError initsetuprecord(xtsetuprec* record, SInt16 majorVersion, SInt16 revision,
                        UInt32 interfaceVersion)
{
    if (majorVersion != kBuiltFor.majorVersion || revision != kBuiltFor.revision ||
        interfaceVersion != kBuiltFor.setupVersion)
        return paramErr;
    if (record == nullptr || record->size < xtsetuprecsize(HOST_GENERATION) ||
        xtcoreptr == nullptr || record->majorVersion != majorVersion ||
        record->revision != revision || record->interfaceVersion != interfaceVersion)
        return paramErr;
#if XT_CLASSIC_GROUP_COPIES
    if (record->copyFunctionGroup == nullptr)
        return paramErr;
#endif
    xtsetupptr = record;
    return noErr;
}

// A group that is missing, too small or partly filled in cannot be bound.
static constexpr XTError kGroupIncomplete = -50;

// A failed or incomplete group leaves its handle null, even if the host had already filled it in.
#define XT_DEFINE_SETUP(name, id)                                                                  \
    XTError setup_##name##_group()                                                                 \
    {                                                                                              \
        XTError err = XTGetFunctionGroup(id, &name##_funchndl, 0, 0);                              \
        if (err == 0 &&                                                                            \
            !xtgroupiscomplete(name##_funchndl, xtgroupsize<name##_group>(HOST_GENERATION)))       \
            err = kGroupIncomplete;                                                                \
        if (err != 0)                                                                              \
            name##_funchndl = nullptr;                                                             \
        return err;                                                                                \
    }
XT_FOR_EACH_LAYER_GROUP(XT_DEFINE_SETUP)
#undef XT_DEFINE_SETUP

XTError setup_all_layer_groups()
{
    XTError err = 0;
// The first failure ends the run with its error; groups bound earlier keep their handles.
#define XT_CALL_SETUP(name, id)                                                                    \
    if ((err = setup_##name##_group()) != 0)                                                       \
        return err;
    XT_FOR_EACH_LAYER_GROUP(XT_CALL_SETUP)
#undef XT_CALL_SETUP
    return err;
}
