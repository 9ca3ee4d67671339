#include "host/XTensionRegistry.h"

#include "groups/NoThrowEntry.h"

#include <cstddef>

namespace xthost {

namespace {

// Identifiers of the groups the maker's XTensions offer.
constexpr XTFunctionGroupID kFullResGroupID = 0x51505201;
constexpr XTFunctionGroupID kDropShadowGroupID = 0x51464101;

// The picture of box `boxID` of the current document, or null when the box
// is no picture box (the group's operations then answer -50).
Picture* FullResPicture(Call& call, UInt32 boxID)
{
    Document* document = call.workspace().documents().current();
    Box* box = document != nullptr ? document->findBox(boxID) : nullptr;
    if (box == nullptr || !box->isPictureBox() || !box->picture)
        return nullptr;
    return &*box->picture;
}

XTError GetFullResPreview(Call& call, UInt32 boxID, Boolean* on)
{
    if (on == nullptr)
        return paramErr;
    call.record(std::to_string(boxID));
    Picture* picture = FullResPicture(call, boxID);
    if (picture == nullptr)
        return paramErr;
    *on = picture->fullResolution;
    return 0;
}

XTError SetFullResPreview(Call& call, UInt32 boxID, Boolean on)
{
    call.record(std::to_string(boxID) + " " + std::to_string(on));
    Picture* picture = FullResPicture(call, boxID);
    if (picture == nullptr)
        return paramErr;
    picture->fullResolution = on != 0;
    return 0;
}

const xtfullres_group kFullResGroup = {
    .header = {sizeof(xtfullres_group), 1},
    .getFullResPreview = XT_ENTRY(GetFullResPreview),
    .setFullResPreview = XT_ENTRY(SetFullResPreview),
};

// A table of an older build of the XTension: its header counts only the
// first operation, and the second is not set.
const xtfullres_group kShortFullResGroup = {
    {offsetof(xtfullres_group, setFullResPreview), 1},
    XT_ENTRY(GetFullResPreview),
    nullptr,
};

// The drop-shadow XTension's group: the plug-in only needs it to be offered.
const xtservice_group kDropShadowGroup = {.header = {sizeof(xtservice_group), 1}};

}  // namespace

XTensionRegistry::XTensionRegistry()
{
    const struct {
        const char* code;
        UInt32 callbackCode;
        XTFunctionGroupID group;
    } known[] = {
        {"QPRF", 0x7000, kFullResGroupID},
        {"QFAU", 0x7001, kDropShadowGroupID},
        {"QREO", 0x7002, 0},
        {"TLVS", 0x7003, 0},
    };
    for (const auto& entry : known) {
        UInt32 code = XTCODE(*reinterpret_cast<const char(*)[5]>(entry.code));
        entries_[code] = {code, XTensionPresence::absent, entry.callbackCode, entry.group, 4, {}};
    }
    // Mac Roman, as the host's menus hold their texts (0xC9 the ellipsis).
    entries_[XTCODE("TLVS")].menuItem = "Tolme Varnoscope\xC9";
}

void XTensionRegistry::set(UInt32 code, XTensionPresence presence)
{
    auto& entry = entries_[code];
    entry.code = code;
    entry.presence = presence;
}

XTensionPresence XTensionRegistry::presence(UInt32 code) const
{
    const XTensionEntry* entry = find(code);
    return entry == nullptr ? XTensionPresence::absent : entry->presence;
}

const XTensionEntry* XTensionRegistry::find(UInt32 code) const
{
    auto it = entries_.find(code);
    return it == entries_.end() ? nullptr : &it->second;
}

XTensionEntry* XTensionRegistry::find(UInt32 code)
{
    auto it = entries_.find(code);
    return it == entries_.end() ? nullptr : &it->second;
}

XTFuncGroupHandle XTensionRegistry::group(XTFunctionGroupID id) const
{
    for (const auto& [code, entry] : entries_) {
        if (entry.groupID != id || entry.presence == XTensionPresence::absent ||
            entry.presence == XTensionPresence::noSettings)
            continue;
        if (id == kFullResGroupID)
            return entry.presence == XTensionPresence::shortSettings ? &kShortFullResGroup
                                                                     : &kFullResGroup;
        if (id == kDropShadowGroupID)
            return &kDropShadowGroup;
    }
    return nullptr;
}

std::optional<XTensionPresence> XTensionRegistry::ParsePresence(const std::string& text)
{
    if (text == "absent")
        return XTensionPresence::absent;
    if (text == "present")
        return XTensionPresence::present;
    if (text == "no-settings")
        return XTensionPresence::noSettings;
    if (text == "no-callback")
        return XTensionPresence::noCallback;
    if (text == "short-settings")
        return XTensionPresence::shortSettings;
    return std::nullopt;
}

}  // namespace xthost
