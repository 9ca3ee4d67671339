// The host's core operations: interface check, callback registration,
// function groups and the XTension registry. The host hands this table in the
// activation record; the host-interface layer keeps it for every later call.
#pragma once

#include "XTRecords.h"

// The host's callback codes: what the host calls a plug-in for, under the
// code the plug-in registers its procedure with (registerCallback).
enum : UInt32 {
    kXTSetLanguageCallback = 5,
    kXTAddMenuItemsCallback = 6,
    kXTUpdateMenuItemsCallback = 7,
    kXTIdleCallback = 10,
    kXTCreateContextMenuCallback = 318,
    kXTCommandCallback = 618,
};

struct xtcore_group {
    xtgroupheader header;

    // Answers whether the host accepts a plug-in built for the given interface.
    // Only the low byte counts: non-zero accepts. [activation]
    UInt32 (*checkInterface)(UInt32 xtensionCode, UInt32 reserved1, UInt32 majorVersion,
                             UInt32 interfaceVersion, UInt32 reserved2);
    // Sets the option word used by later registrations that pass none. [activation]
    void (*setDefaultCallbackOption)(UInt32 option);
    // Registers the set-up and add-hooks callbacks. 0 or an error. [activation]
    XTError (*setSetupCallback)(xtcallbackproc proc, UInt32 kind, UInt32 option, UInt32 reserved);
    XTError (*setAddHooksCallback)(xtcallbackproc proc, UInt32 kind, UInt32 option,
                                   UInt32 reserved);
    // Hands out `count` fresh callback codes, the first in *first. [add-hooks and later]
    XTError (*newCallbackCodes)(UInt32 count, UInt32* first);
    // Registers `proc` under `code`; a later registration of the same code
    // replaces it. [set-up and later]
    XTError (*registerCallback)(UInt32 code, xtcallbackproc proc, UInt32 kind, UInt32 option,
                                UInt32 reserved);
    // Gives the table of group `id` [owned by the host, valid for the life of
    // the process]; an error when the host does not offer the group. [set-up and later]
    XTError (*getFunctionGroup)(XTFunctionGroupID id, XTFuncGroupHandle* handle, UInt32 reserved1,
                                UInt32 reserved2);
    // Registry of loaded XTensions by four-character code. An error when the
    // XTension is not loaded or does not have what is asked. [set-up and later]
    XTError (*getXTensionCallbackCode)(UInt32 xtensionCode, UInt32* callbackCode);
    XTError (*getXTensionFunctionGroupID)(UInt32 xtensionCode, XTFunctionGroupID* id);
};
static_assert(XTSLOT(xtcore_group, checkInterface) == 0);
static_assert(XTSLOT(xtcore_group, setDefaultCallbackOption) == 1);
static_assert(XTSLOT(xtcore_group, setSetupCallback) == 2);
static_assert(XTSLOT(xtcore_group, setAddHooksCallback) == 3);
static_assert(XTSLOT(xtcore_group, newCallbackCodes) == 4);
static_assert(XTSLOT(xtcore_group, registerCallback) == 5);
static_assert(XTSLOT(xtcore_group, getFunctionGroup) == 6);
static_assert(XTSLOT(xtcore_group, getXTensionCallbackCode) == 7);
static_assert(XTSLOT(xtcore_group, getXTensionFunctionGroupID) == 8);
static_assert(sizeof(xtcore_group) == XTGROUPSIZE(9));

// The layer's copy of the core table, set from the activation record.
extern const xtcore_group* xtcoreptr;
extern xtsetuprec* xtsetupptr;

// Keeps the activation record's core table for the calls below. Returns false
// when the record is not one this layer can use.
bool xtbindactivaterecord(const xtactivaterec* record);

// Checks the set-up record against the interface values this layer was built
// for (see HOST_GENERATION) and keeps it. 0 on success, else an error.
XTError initsetuprecord(xtsetuprec* record, SInt16 majorVersion, SInt16 revision,
                        UInt32 interfaceVersion);

inline UInt32 XTCheckInterface(UInt32 code, UInt32 r1, UInt32 major, UInt32 version, UInt32 r2)
{
    return xtcoreptr->checkInterface(code, r1, major, version, r2);
}
inline void XTSetDefaultCallbackOption(UInt32 option)
{
    xtcoreptr->setDefaultCallbackOption(option);
}
inline XTError XTSetSetupCallback(xtcallbackproc proc, UInt32 kind, UInt32 option, UInt32 r)
{
    return xtcoreptr->setSetupCallback(proc, kind, option, r);
}
inline XTError XTSetAddHooksCallback(xtcallbackproc proc, UInt32 kind, UInt32 option, UInt32 r)
{
    return xtcoreptr->setAddHooksCallback(proc, kind, option, r);
}
inline XTError XTNewCallbackCodes(UInt32 count, UInt32* first)
{
    return xtcoreptr->newCallbackCodes(count, first);
}
inline XTError XTRegisterCallback(UInt32 code, xtcallbackproc proc, UInt32 kind, UInt32 option,
                                  UInt32 r)
{
    return xtcoreptr->registerCallback(code, proc, kind, option, r);
}
template <class Group>
inline XTError XTGetFunctionGroup(XTFunctionGroupID id, const Group** handle, UInt32 r1, UInt32 r2)
{
    XTFuncGroupHandle raw = nullptr;
    XTError err = xtcoreptr->getFunctionGroup(id, &raw, r1, r2);
    *handle = err == 0 ? static_cast<const Group*>(raw) : nullptr;
    return err;
}
inline XTError XTGetXTensionCallbackCode(UInt32 code, UInt32* callbackCode)
{
    return xtcoreptr->getXTensionCallbackCode(code, callbackCode);
}
inline XTError XTGetXTensionFunctionGroupID(UInt32 code, XTFunctionGroupID* id)
{
    return xtcoreptr->getXTensionFunctionGroupID(code, id);
}
