// Resources of the plug-in's bundle and the XTension registry.
#pragma once

#include "XTTypes.h"

struct xtxrm_group {
    xtgroupheader header;
    // Makes a resource set for the bundle whose identifier is
    // `identifier` (`kind` 1: a loaded XTension's bundle). Error -192 when no
    // loaded bundle has that identifier.
    XTError (*newBundleResSpec)(QXStringRef identifier, UInt32 kind, XTResSpecRef* out);
    // Adds the named file of the bundle's Resources folder to the set. Error -43 when the file is
    // missing, -50 when it cannot be parsed.
    XTError (*addResourceFile)(XTResSpecRef resources, QXStringRef fileName, UInt32 reserved);
    // Gives entry `index` (from 1) of string list `listID` as a host string
    // that the caller disposes of. Error -192 when the list or entry is missing.
    XTError (*getResourceString)(SInt32 listID, SInt32 index, XTResSpecRef resources,
                                 QXStringRef* out);
};
static_assert(XTSLOT(xtxrm_group, newBundleResSpec) == 0);
static_assert(XTSLOT(xtxrm_group, addResourceFile) == 1);
static_assert(XTSLOT(xtxrm_group, getResourceString) == 2);
static_assert(sizeof(xtxrm_group) == XTGROUPSIZE(3));
extern const xtxrm_group* xtxrm_funchndl;

inline XTError XTNewBundleResSpec(QXStringRef identifier, UInt32 kind, XTResSpecRef* out)
{
    return xtxrm_funchndl->newBundleResSpec(identifier, kind, out);
}
inline XTError XTAddResourceFile(XTResSpecRef resources, QXStringRef fileName, UInt32 reserved)
{
    return xtxrm_funchndl->addResourceFile(resources, fileName, reserved);
}
inline XTError XTGetResourceString(SInt32 listID, SInt32 index, XTResSpecRef resources,
                                   QXStringRef* out)
{
    return xtxrm_funchndl->getResourceString(listID, index, resources, out);
}

struct xtxtension_group {
    xtgroupheader header;
    // The Resource Manager reference of the calling plug-in's own resource
    // file; -1 when it has none.
    XTError (*getXTensionResFile)(SInt16* resFile);
    // The status of the XTension with that code as the host's XTensions
    // Manager shows it: 0 when it is not loaded, else its status (4 for one
    // that is running). [after set-up]
    XTError (*getXTensionStatus)(UInt32 xtensionCode, SInt32* status);
};
static_assert(XTSLOT(xtxtension_group, getXTensionResFile) == 0);
static_assert(XTSLOT(xtxtension_group, getXTensionStatus) == 1);
static_assert(sizeof(xtxtension_group) == XTGROUPSIZE(2));
extern const xtxtension_group* xtxtension_funchndl;

inline XTError XTGetXTensionResFile(SInt16* resFile)
{
    return xtxtension_funchndl->getXTensionResFile(resFile);
}
inline XTError XTGetXTensionStatus(UInt32 xtensionCode, SInt32* status)
{
    return xtxtension_funchndl->getXTensionStatus(xtensionCode, status);
}
