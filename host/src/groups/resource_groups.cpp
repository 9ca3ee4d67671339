// Bundle resources and the plug-in's own resource file.
#include <cstdio>

#include "groups/GroupTables.h"

namespace xthost {

namespace {

XTError NewBundleResSpec(Call& call, QXStringRef identifier, UInt32 kind, XTResSpecRef* out)
{
    if (out == nullptr)
        return paramErr;
    std::optional<std::string> text = call.services().strings().utf8(identifier);
    if (!text || kind != 1)
        return call.misuse("needs a live identifier string and kind 1");
    XTError err = call.services().resources().newSet(*text, out);
    call.record(*text + " -> " + std::to_string(err));
    return err;
}

XTError AddResourceFile(Call& call, XTResSpecRef resourceSet, QXStringRef fileName, UInt32)
{
    std::optional<std::string> text = call.text(fileName);
    if (!text)
        return paramErr;
    XTError err = call.services().resources().addFile(resourceSet, *text);
    std::string detail = *text + " -> " + std::to_string(err);
    if (!call.services().resources().lastError().empty())
        detail += " (" + call.services().resources().lastError() + ")";
    call.record(detail);
    return err;
}

XTError GetResourceString(Call& call, SInt32 listID, SInt32 index, XTResSpecRef resourceSet,
                          QXStringRef* out)
{
    if (out == nullptr)
        return paramErr;
    *out = nullptr;
    std::optional<std::string> text =
        call.services().resources().string(resourceSet, listID, index);
    call.record(std::to_string(listID) + " " + std::to_string(index));
    if (!text)
        return resNotFound;
    *out = call.services().strings().make(*text);
    return 0;
}

XTError GetXTensionResFile(Call& call, SInt16* resFile)
{
    if (resFile == nullptr)
        return paramErr;
    call.record();
    *resFile = call.lifecycle().pluginResFile();
    return 0;
}

XTError GetXTensionStatus(Call& call, UInt32 code, SInt32* status)
{
    if (status == nullptr)
        return paramErr;
    const XTensionEntry* entry = call.lifecycle().xtensions().find(code);
    *status = entry == nullptr || entry->presence == XTensionPresence::absent ? 0 : entry->status;
    char text[32];
    std::snprintf(text, sizeof text, "0x%08X -> %d", code, int(*status));
    call.record(text);
    return 0;
}

}  // namespace

const xtxrm_group k_xtxrm_table = {
    .header = {sizeof(xtxrm_group), 1},
    .newBundleResSpec = XT_ENTRY(NewBundleResSpec),
    .addResourceFile = XT_ENTRY(AddResourceFile),
    .getResourceString = XT_ENTRY(GetResourceString),
};

const xtxtension_group k_xtxtension_table = {
    .header = {sizeof(xtxtension_group), 1},
    .getXTensionResFile = XT_ENTRY(GetXTensionResFile),
    .getXTensionStatus = XT_ENTRY(GetXTensionStatus),
};

}  // namespace xthost
