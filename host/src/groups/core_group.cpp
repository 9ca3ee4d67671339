// The core table: interface check, callbacks, function groups and the
// XTension lookups.
#include <cstring>
#include <string>

#include "XTInterfaceVersion.h"
#include "groups/GroupTables.h"
#include "host/Host.h"

namespace xthost {

namespace {

constexpr XTError kNotAvailable = -5000;  // what a refused lookup answers

std::string Hex(UInt32 value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

UInt32 CheckInterface(UInt32 code, UInt32 r1, UInt32 major, UInt32 version, UInt32 r2)
{
    Host* host = Host::current();
    if (host == nullptr)
        return 0;
    host->log().record("XTCheckInterface",
                       Hex(code) + " " + std::to_string(major) + " " + Hex(version));
    if (r1 != 0 || r2 != 0)
        host->log().misuse("XTCheckInterface", "reserved arguments must be 0");
    xtinterfacevalues expected = xtinterfacefor(host->options().generation);
    return major == UInt32(expected.majorVersion) && version == expected.checkVersion ? 1 : 0;
}

void SetDefaultCallbackOption(UInt32 option)
{
    if (Host* host = Host::current()) {
        host->log().record("XTSetDefaultCallbackOption", std::to_string(option));
        host->lifecycle().core().defaultOption = option;
    }
}

XTError SetSetupCallback(xtcallbackproc proc, UInt32 kind, UInt32 option, UInt32)
{
    Host* host = Host::current();
    if (host == nullptr || proc == nullptr)
        return paramErr;
    host->log().record("XTSetSetupCallback", std::to_string(kind) + " " + std::to_string(option));
    host->lifecycle().core().setupProc = proc;
    return 0;
}

XTError SetAddHooksCallback(xtcallbackproc proc, UInt32 kind, UInt32 option, UInt32)
{
    Host* host = Host::current();
    if (host == nullptr || proc == nullptr)
        return paramErr;
    host->log().record("XTSetAddHooksCallback",
                       std::to_string(kind) + " " + std::to_string(option));
    host->lifecycle().core().addHooksProc = proc;
    return 0;
}

XTError NewCallbackCodes(UInt32 count, UInt32* first)
{
    Host* host = Host::current();
    if (host == nullptr || first == nullptr || count == 0) {
        if (host != nullptr)
            host->log().misuse("XTNewCallbackCodes", "needs a count and an output");
        return paramErr;
    }
    *first = host->lifecycle().core().nextCallbackCode;
    host->lifecycle().core().nextCallbackCode += count;
    host->log().record("XTNewCallbackCodes", std::to_string(count) + " -> " + Hex(*first));
    return 0;
}

XTError RegisterCallback(UInt32 code, xtcallbackproc proc, UInt32 kind, UInt32 option, UInt32)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    if (proc == nullptr) {
        host->log().misuse("XTRegisterCallback", "null procedure for code " + std::to_string(code));
        return paramErr;
    }
    host->log().record("XTRegisterCallback", std::to_string(code) + " " + std::to_string(kind) +
                                                 " " + std::to_string(option));
    host->lifecycle().addRegistration({code, proc, kind, option});
    return 0;
}

XTError GetFunctionGroup(XTFunctionGroupID id, XTFuncGroupHandle* handle, UInt32, UInt32)
{
    Host* host = Host::current();
    if (host == nullptr || handle == nullptr)
        return paramErr;
    *handle = host->lifecycle().functionGroup(id);
    bool ofInterface = InterfaceGroupTable(id, host->options().generation) != nullptr;
    host->log().record("XTGetFunctionGroup",
                       Hex(id) + (ofInterface ? "" : " (XTension)") + (*handle ? "" : " refused"));
    return *handle != nullptr ? 0 : kNotAvailable;
}

XTError GetXTensionCallbackCode(UInt32 code, UInt32* callbackCode)
{
    Host* host = Host::current();
    if (host == nullptr || callbackCode == nullptr)
        return paramErr;
    const XTensionEntry* entry = host->lifecycle().xtensions().find(code);
    bool found = entry != nullptr && entry->presence != XTensionPresence::absent &&
                 entry->presence != XTensionPresence::noCallback;
    host->log().record("XTGetXTensionCallbackCode",
                       Hex(code) + (found ? " -> " + Hex(entry->callbackCode) : " refused"));
    if (!found)
        return kNotAvailable;
    *callbackCode = entry->callbackCode;
    return 0;
}

XTError GetXTensionFunctionGroupID(UInt32 code, XTFunctionGroupID* id)
{
    Host* host = Host::current();
    if (host == nullptr || id == nullptr)
        return paramErr;
    const XTensionEntry* entry = host->lifecycle().xtensions().find(code);
    bool found =
        entry != nullptr && entry->presence != XTensionPresence::absent && entry->groupID != 0;
    host->log().record("XTGetXTensionFunctionGroupID",
                       Hex(code) + (found ? " -> " + Hex(entry->groupID) : " refused"));
    if (!found)
        return kNotAvailable;
    *id = entry->groupID;
    return 0;
}

}  // namespace

XTError CopyFunctionGroup(XTFunctionGroupID id, void* table, UInt32 tableSize)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    if (table == nullptr || tableSize < sizeof(xtgroupheader)) {
        host->log().misuse("copyFunctionGroup", "needs storage for at least the group's header");
        return paramErr;
    }
    XTFuncGroupHandle offered = host->lifecycle().functionGroup(id);
    xtgroupheader header = {};
    if (offered != nullptr)
        std::memcpy(&header, offered, sizeof header);
    bool copied = offered != nullptr && header.size >= tableSize;
    host->log().record("copyFunctionGroup",
                       Hex(id) + " " + std::to_string(tableSize) + (copied ? "" : " refused"));
    if (!copied)
        return kNotAvailable;
    std::memcpy(table, offered, tableSize);
    return 0;
}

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
