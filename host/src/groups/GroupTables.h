// The host's function-group tables, one constant per group of the
// interface, each filled with designated initialisers through XT_ENTRY. Each
// group's operations live in the file named after its area.
#pragma once

#include "XTFullResOps.h"
#include "XTGroups.h"
#include "groups/NoThrowEntry.h"

namespace xthost {

#define XT_DECLARE_TABLE(name, id) extern const name##_group k_##name##_table;
XT_FOR_EACH_LAYER_GROUP(XT_DECLARE_TABLE)
#undef XT_DECLARE_TABLE

#define XT_DECLARE_NAMED_TABLE(handle, type, id) extern const type k_##handle##_table;
XT_FOR_EACH_NAMED_GROUP(XT_DECLARE_NAMED_TABLE)
#undef XT_DECLARE_NAMED_TABLE

extern const xtcore_group kCoreTable;

// The set-up record's table-copying operation of generation 7.
XTError CopyFunctionGroup(XTFunctionGroupID id, void* table, UInt32 tableSize);

// The table of a group of the interface as host generation `generation`
// offers it, or null when the id is not one of them.
XTFuncGroupHandle InterfaceGroupTable(XTFunctionGroupID id, int generation);
// The core table as host generation `generation` offers it.
const xtcore_group* CoreTable(int generation);

}  // namespace xthost
