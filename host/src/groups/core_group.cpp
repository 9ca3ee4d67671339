// The core table: interface check, callbacks, function groups and the
// XTension lookups.
#include <cstring>
#include <string>

#include "XTInterfaceVersion.h"
#include "groups/GroupTables.h"

namespace xthost {

namespace {

// Kept apart from paramErr, which the lookups below return when there is no host or no place for
// the answer.
constexpr XTError kNotAvailable = -5000;  // what a refused lookup answers

// Pads to eight upper-case digits, so 26 becomes "0x0000001A". The longest result is 10 characters
// and a terminator, which fits the 16 bytes.
std::string Hex(UInt32 value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

UInt32 CheckInterface(Call& call, UInt32 code, UInt32 r1, UInt32 major, UInt32 version, UInt32 r2)
{
    call.record(Hex(code) + " " + std::to_string(major) + " " + Hex(version));
    if (r1 != 0 || r2 != 0)
        call.misuse("reserved arguments must be 0");
    xtinterfacevalues expected = xtinterfacefor(call.host().options().generation);
    return major == UInt32(expected.majorVersion) && version == expected.checkVersion ? 1 : 0;
}

void SetDefaultCallbackOption(Call& call, UInt32 option)
{
    call.record(std::to_string(option));
    call.lifecycle().core().defaultOption = option;
}

XTError SetSetupCallback(Call& call, xtcallbackproc proc, UInt32 kind, UInt32 option, UInt32)
{
    if (proc == nullptr)
        return paramErr;
    call.record(std::to_string(kind) + " " + std::to_string(option));
    call.lifecycle().core().setupProc = proc;
    return 0;
}

XTError SetAddHooksCallback(Call& call, xtcallbackproc proc, UInt32 kind, UInt32 option, UInt32)
{
    if (proc == nullptr)
        return paramErr;
    call.record(std::to_string(kind) + " " + std::to_string(option));
    call.lifecycle().core().addHooksProc = proc;
    return 0;
}

XTError NewCallbackCodes(Call& call, UInt32 count, UInt32* first)
{
    if (first == nullptr || count == 0)
        return call.misuse("needs a count and an output");
    *first = call.lifecycle().core().nextCallbackCode;
    call.lifecycle().core().nextCallbackCode += count;
    call.record(std::to_string(count) + " -> " + Hex(*first));
    return 0;
}

XTError RegisterCallback(Call& call, UInt32 code, xtcallbackproc proc, UInt32 kind, UInt32 option,
                         UInt32)
{
    if (proc == nullptr)
        return call.misuse("null procedure for code " + std::to_string(code));
    call.record(std::to_string(code) + " " + std::to_string(kind) + " " + std::to_string(option));
    call.lifecycle().addRegistration({code, proc, kind, option});
    return 0;
}

XTError GetFunctionGroup(Call& call, XTFunctionGroupID id, XTFuncGroupHandle* handle, UInt32,
                         UInt32)
{
    if (handle == nullptr)
        return paramErr;
    *handle = call.lifecycle().functionGroup(id);
    bool ofInterface = InterfaceGroupTable(id, call.host().options().generation) != nullptr;
    call.record(Hex(id) + (ofInterface ? "" : " (XTension)") + (*handle ? "" : " refused"));
    return *handle != nullptr ? 0 : kNotAvailable;
}

XTError GetXTensionCallbackCode(Call& call, UInt32 code, UInt32* callbackCode)
{
    if (callbackCode == nullptr)
        return paramErr;
    const XTensionEntry* entry = call.lifecycle().xtensions().find(code);
    bool found = entry != nullptr && entry->presence != XTensionPresence::absent &&
                 entry->presence != XTensionPresence::noCallback;
    call.record(Hex(code) + (found ? " -> " + Hex(entry->callbackCode) : " refused"));
    if (!found)
        return kNotAvailable;
    *callbackCode = entry->callbackCode;
    return 0;
}

XTError GetXTensionFunctionGroupID(Call& call, UInt32 code, XTFunctionGroupID* id)
{
    if (id == nullptr)
        return paramErr;
    const XTensionEntry* entry = call.lifecycle().xtensions().find(code);
    bool found =
        entry != nullptr && entry->presence != XTensionPresence::absent && entry->groupID != 0;
    call.record(Hex(code) + (found ? " -> " + Hex(entry->groupID) : " refused"));
    if (!found)
        return kNotAvailable;
    *id = entry->groupID;
    return 0;
}

XTError CopyFunctionGroupOp(Call& call, XTFunctionGroupID id, void* table, UInt32 tableSize)
{
    if (table == nullptr || tableSize < sizeof(xtgroupheader))
        return call.misuse("needs storage for at least the group's header");
    XTFuncGroupHandle offered = call.lifecycle().functionGroup(id);
    xtgroupheader header = {};
    if (offered != nullptr)
        std::memcpy(&header, offered, sizeof header);
    bool copied = offered != nullptr && header.size >= tableSize;
    call.record(Hex(id) + " " + std::to_string(tableSize) + (copied ? "" : " refused"));
    if (!copied)
        return kNotAvailable;
    std::memcpy(table, offered, tableSize);
    return 0;
}

}  // namespace

XTError CopyFunctionGroup(XTFunctionGroupID id, void* table, UInt32 tableSize)
{
    return XT_ENTRY(CopyFunctionGroupOp)(id, table, tableSize);
}

// The entry point to the rest: getFunctionGroup in this table is how a caller reaches the other
// groups. CopyFunctionGroup has no slot here.
const xtcore_group kCoreTable = {
    .header = {sizeof(xtcore_group), 1},
    .checkInterface = XT_ENTRY(CheckInterface),
    .setDefaultCallbackOption = XT_ENTRY(SetDefaultCallbackOption),
    .setSetupCallback = XT_ENTRY(SetSetupCallback),
    .setAddHooksCallback = XT_ENTRY(SetAddHooksCallback),
    .newCallbackCodes = XT_ENTRY(NewCallbackCodes),
    .registerCallback = XT_ENTRY(RegisterCallback),
    .getFunctionGroup = XT_ENTRY(GetFunctionGroup),
    .getXTensionCallbackCode = XT_ENTRY(GetXTensionCallbackCode),
    .getXTensionFunctionGroupID = XT_ENTRY(GetXTensionFunctionGroupID),
};

}  // namespace xthost
