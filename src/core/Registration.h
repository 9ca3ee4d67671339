// The plug-in's life with the host: activation, add-hooks, set-up, and the
// globals that carry what start-up found.
#pragma once

#include <Events.h>

#include "XTFullResOps.h"
#include "XTGroups.h"
#include "PluginGlobals.h"

// Callback codes of the host that the plug-in registers for.
enum : UInt32 {
    kXTSetLanguageCallback = 5,
    kXTAddMenuItemsCallback = 6,
    kXTUpdateMenuItemsCallback = 7,
    kXTIdleCallback = 10,
    kXTCreateContextMenuCallback = 318,
    kXTCommandCallback = 618,
};

// The two values passed with every callback registration.
enum : UInt32 { kXTCallbackKind = 7, kXTCallbackOption = 200 };

// The plug-in's own code and those of the XTensions it looks up.
inline constexpr UInt32 kZorvaneXTCode = XTCODE("TLZP");
inline constexpr UInt32 kFullResPreviewXTCode = XTCODE("QPRF");
inline constexpr UInt32 kDropShadowXTCode = XTCODE("QFAU");

extern "C" __attribute__((visibility("default"))) XTResult XTActivateCallback(xtactivaterec* record);
XTResult xtaddxthooks_callback(void* record);
XTResult setup_callback(void* record);
XTResult setlanguage_callback(void* record);
XTResult idle_callback(void* record);
