#include "groups/GroupTables.h"

#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "host/Host.h"

namespace xthost {

// Groups without operations of their own yet.
#define XT_EMPTY_TABLE(name)                                                                       \
    const name##_group k_##name##_table = {.header = {sizeof(name##_group), 1}};
XT_EMPTY_TABLE(xtxtbox)
XT_EMPTY_TABLE(xtmaster)
XT_EMPTY_TABLE(xtpage)
#undef XT_EMPTY_TABLE

#define XT_EMPTY_NAMED_TABLE(handle, type)                                                         \
    const type k_##handle##_table = {.header = {sizeof(type), 1}};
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

// A table as host generation `generation` offers it: the operations that
// generation has, its size in the header, the slots after it empty. Cut
// copies are made once and live as long as the process, like the tables.
template <class Group>
XTFuncGroupHandle Offered(const Group& full, int generation)
{
    const size_t size = xtgroupsize<Group>(generation);
    if (size >= sizeof(Group))
        return &full;
    // Each Group type has its own map, and the table's address in the key keeps apart tables that
    // share a type, such as the xtservice_group ones.
    static std::map<std::pair<const Group*, int>, std::unique_ptr<Group>> cut;
    std::unique_ptr<Group>& copy = cut[{&full, generation}];
    if (!copy) {
        // The copy starts complete and then loses its tail: for a table of 48 bytes and a size of
        // 32, the header says 32 and bytes 32 to 47 become zero.
        copy = std::make_unique<Group>(full);
        copy->header.size = static_cast<UInt32>(size);
        std::memset(reinterpret_cast<unsigned char*>(copy.get()) + size, 0, sizeof(Group) - size);
    }
    return copy.get();
}

// The host side is built with the newest identifiers (graphics revision 2).
static XTFuncGroupHandle Generation9Table(XTFunctionGroupID id, int generation)
{
// Each list entry expands to a test that returns on a match, so an identifier no entry has falls
// through to the null at the end.
#define XT_MATCH(name, gid)                                                                        \
    if (id == (gid))                                                                               \
        return Offered(k_##name##_table, generation);
#define XT_MATCH_NAMED(handle, type, gid)                                                          \
    if (id == (gid))                                                                               \
        return Offered(k_##handle##_table, generation);
    XT_FOR_EACH_LAYER_GROUP(XT_MATCH)
    XT_FOR_EACH_NAMED_GROUP(XT_MATCH_NAMED)
#undef XT_MATCH
#undef XT_MATCH_NAMED
    return nullptr;
}

XTFuncGroupHandle InterfaceGroupTable(XTFunctionGroupID id, int generation)
{
    // The EPS records' group of generation 7 went with that generation.
#define XT_LATER_GENERATIONS_REFUSE(name, gid)                                                     \
    if (id == (gid) && generation >= 8)                                                            \
        return nullptr;
    // Stands before the branch for generation 9, so that the refusal holds there as well.
    XT_EPS_RECORD_GROUP(XT_LATER_GENERATIONS_REFUSE)
#undef XT_LATER_GENERATIONS_REFUSE
    if (generation >= 9)
        return Generation9Table(id, generation);
    // Up to generation 8 the graphics groups were revision 1.
    if ((id & 0xFFFF0000u) == 0x4C470000u && (id & 0xFF) == 0x01)
        return Generation9Table((id & ~0xFFu) | 0x02, generation);
    // Only identifiers with a low byte other than 01 get here. Up to generation 8, 0x4C470301 is
    // looked up above as 0x4C470302, while 0x4C470302 itself gets null.
    if ((id & 0xFFFF0000u) == 0x4C470000u)
        return nullptr;
    return Generation9Table(id, generation);
}

const xtcore_group* CoreTable(int generation)
{
    return static_cast<const xtcore_group*>(Offered(kCoreTable, generation));
}

}  // namespace xthost
