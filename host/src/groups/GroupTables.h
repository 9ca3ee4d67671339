// The host's function-group tables, one constant per group of the
// interface. Each group's operations live in the file named after its area.
#pragma once

#include "XTFullResOps.h"
#include "XTGroups.h"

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

// The table of a group of the interface for host generation `generation`,
// or null when the id is not one of them.
XTFuncGroupHandle InterfaceGroupTable(XTFunctionGroupID id, int generation);

}  // namespace xthost
