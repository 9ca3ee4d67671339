#include "groups/GroupTables.h"

namespace xthost {

// Groups without operations of their own yet.
#define XT_EMPTY_TABLE(name) const name##_group k_##name##_table = {{sizeof(name##_group), 1}};
XT_EMPTY_TABLE(xtxtbox)
XT_EMPTY_TABLE(xtmaster)
XT_EMPTY_TABLE(xtpage)
#undef XT_EMPTY_TABLE

#define XT_EMPTY_NAMED_TABLE(handle, type) const type k_##handle##_table = {{sizeof(type), 1}};
XT_EMPTY_NAMED_TABLE(gXUnicodePropFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXUnicodeNormFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXUnicodeMiscFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXGXIGraphicsPathFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXGXIOffScreenFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXGXITileFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXGXICompositorFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXGXIImageHeaderFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXGXINColorFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXGXIImageStreamFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXGXIUtilityFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXGXIColorTableFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXGXILookupTableFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gQXStringArrayFuncGrpH, xtservice_group)
XT_EMPTY_NAMED_TABLE(gXOpenTypeFuncGrpH, xtservice_group)
#undef XT_EMPTY_NAMED_TABLE

// The host side is built with the newest identifiers (graphics revision 2).
static XTFuncGroupHandle Generation9Table(XTFunctionGroupID id)
{
#define XT_MATCH(name, gid) if (id == (gid)) return &k_##name##_table;
#define XT_MATCH_NAMED(handle, type, gid) if (id == (gid)) return &k_##handle##_table;
    XT_FOR_EACH_LAYER_GROUP(XT_MATCH)
    XT_FOR_EACH_NAMED_GROUP(XT_MATCH_NAMED)
    return nullptr;
}

XTFuncGroupHandle InterfaceGroupTable(XTFunctionGroupID id, int generation)
{
    if (generation >= 9)
        return Generation9Table(id);
    // Up to generation 8 the graphics groups were revision 1.
    if ((id & 0xFFFF0000u) == 0x4C470000u && (id & 0xFF) == 0x01)
        return Generation9Table((id & ~0xFFu) | 0x02);
    if ((id & 0xFFFF0000u) == 0x4C470000u)
        return nullptr;
    return Generation9Table(id);
#undef XT_MATCH
#undef XT_MATCH_NAMED
}

}  // namespace xthost
