// Bundle resources and the plug-in's own resource file.
#include <cstdio>

#include "groups/GroupTables.h"
#include "host/Host.h"

namespace xthost {

namespace {

XTError NewBundleResSpec(QXStringRef identifier, UInt32 kind, XTResSpecRef* out)
{
    Host* host = Host::current();
    if (host == nullptr || out == nullptr)
        return paramErr;
    std::optional<std::string> text = host->services().strings().utf8(identifier);
    if (!text || kind != 1) {
        host->log().misuse("XTNewBundleResSpec", "needs a live identifier string and kind 1");
        return paramErr;
    }
    XTError err = host->services().resources().newSet(*text, out);
    host->log().record("XTNewBundleResSpec", *text + " -> " + std::to_string(err));
    return err;
}

XTError AddResourceFile(XTResSpecRef resourceSet, QXStringRef fileName, UInt32)
{
    Host* host = Host::current();
    if (host == nullptr)
        return paramErr;
    std::optional<std::string> text =
        host->services().stringArgument("XTAddResourceFile", fileName);
    if (!text)
        return paramErr;
    XTError err = host->services().resources().addFile(resourceSet, *text);
    std::string detail = *text + " -> " + std::to_string(err);
    if (!host->services().resources().lastError().empty())
        detail += " (" + host->services().resources().lastError() + ")";
    host->log().record("XTAddResourceFile", detail);
    return err;
}

XTError GetResourceString(SInt32 listID, SInt32 index, XTResSpecRef resourceSet, QXStringRef* out)
{
    Host* host = Host::current();
    if (host == nullptr || out == nullptr)
        return paramErr;
    *out = nullptr;
    std::optional<std::string> text =
        host->services().resources().string(resourceSet, listID, index);
    host->log().record("XTGetResourceString", std::to_string(listID) + " " + std::to_string(index));
    if (!text)
        return resNotFound;
    *out = host->services().strings().make(*text);
    return 0;
}

XTError GetXTensionResFile(SInt16* resFile)
{
    Host* host = Host::current();
    if (host == nullptr || resFile == nullptr)
        return paramErr;
    host->log().record("XTGetXTensionResFile");
    *resFile = host->lifecycle().pluginResFile();
    return 0;
}

XTError GetXTensionStatus(UInt32 code, SInt32* status)
{
    Host* host = Host::current();
    if (host == nullptr || status == nullptr)
        return paramErr;
    const XTensionEntry* entry = host->lifecycle().xtensions().find(code);
    *status = entry == nullptr || entry->presence == XTensionPresence::absent ? 0 : entry->status;
    char text[32];
    std::snprintf(text, sizeof text, "0x%08X -> %d", code, int(*status));
    host->log().record("XTGetXTensionStatus", text);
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
