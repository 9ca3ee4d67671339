// The interface values of each host generation. The plug-in and the stand-in
// host both take them from here so the two sides agree.
#pragma once

#include "XTTypes.h"

struct xtinterfacevalues {
    SInt16 majorVersion;
    SInt16 revision;
    UInt32 setupVersion;  // what initsetuprecord expects in the set-up record
    UInt32 checkVersion;  // what XTCheckInterface is asked
};

constexpr xtinterfacevalues xtinterfacefor(int generation)
{
    switch (generation) {
    case 7: return {5, 261, 0x40A50000, 0x40A50014};
    case 8: return {5, 295, 0x40C70000, 0x40C70014};
    case 9: return {5, 352, 0x40E70000, 0x40E70014};
    default: return {0, 0, 0, 0};
    }
}
