// How a stand-in host runs: its generation, the groups it withholds, where
// it keeps named files and whether it records every call.
#pragma once

#include <filesystem>
#include <set>

#include "XTGroups.h"

namespace xthost {

struct HostOptions {
    int generation = 9;                          // the host generation to run as
    std::set<XTFunctionGroupID> withheldGroups;  // groups XTGetFunctionGroup refuses
    std::filesystem::path configHome;            // default: $XDG_CONFIG_HOME or ~/.config
    bool recordCalls = false;                    // keep the ordered record of calls (tests)
    // configHome is a scratch folder removed when the host is done (xthost
    // inspect's): its named files are replaced without syncing them to disk.
    bool scratchConfig = false;
};

}  // namespace xthost
