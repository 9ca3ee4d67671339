// The four-character codes of the plug-in and of the other XTensions it asks
// about, and what a status of XTGetXTensionStatus says. Start-up and the
// window both use them, so they sit beside PluginGlobals.h, below the layers.
#pragma once

#include "XTTypes.h"

inline constexpr UInt32 kZorvaneXTCode = XTCODE("TLZP");
inline constexpr UInt32 kFullResPreviewXTCode = XTCODE("QPRF");
inline constexpr UInt32 kDropShadowXTCode = XTCODE("QFAU");
inline constexpr UInt32 kEditOriginalXTCode = XTCODE("QREO");
inline constexpr UInt32 kVarnoscopeXTCode = XTCODE("TLVS");

// True when a status of XTGetXTensionStatus says the XTension is loaded.
inline bool XTensionStatusIsLoaded(SInt32 status)
{
    return status != 0 && status != 0xFFFF && status != -1;
}
