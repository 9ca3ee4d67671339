// The host's registry of loaded XTensions other than the plug-in under test:
// present or absent, with a status, a callback code and a function group.
// The full-resolution preview group reads and sets the state that each
// picture of the current document keeps (host/Document.h).
#pragma once

#include <map>
#include <optional>
#include <string>

#include "XTFullResOps.h"
#include "XTTypes.h"

namespace xthost {

// How an XTension answers the lookups a plug-in makes of it.
enum class XTensionPresence {
    absent,         // not loaded: every lookup fails
    present,        // loaded: callback code, group id and group all answer
    noSettings,     // loaded, but its function group is not offered
    noCallback,     // loaded, but it has no callback code
    shortSettings,  // loaded, but its function group is a table too short for its operations
};

struct XTensionEntry {
    UInt32 code = 0;  // four-character code in the host's byte order
    XTensionPresence presence = XTensionPresence::absent;
    UInt32 callbackCode = 0;
    XTFunctionGroupID groupID = 0;
    SInt32 status = 4;     // what XTGetXTensionStatus answers for a loaded one
    std::string menuItem;  // an item it adds to the Utilities menu, if any
};

class XTensionRegistry {
public:
    XTensionRegistry();
    void set(UInt32 code, XTensionPresence presence);
    XTensionPresence presence(UInt32 code) const;
    const XTensionEntry* find(UInt32 code) const;
    XTensionEntry* find(UInt32 code);
    // The function group of a loaded XTension with the given group id.
    XTFuncGroupHandle group(XTFunctionGroupID id) const;

    static std::optional<XTensionPresence> ParsePresence(const std::string& text);

private:
    std::map<UInt32, XTensionEntry> entries_;
};

}  // namespace xthost
