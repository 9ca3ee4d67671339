// The plug-in's life with the host: activation, add-hooks, set-up, and the
// globals that carry what start-up found.
#pragma once

#include <Events.h>

#include "PluginGlobals.h"
#include "XTFullResOps.h"
#include "XTGroups.h"
#include "XTensionCodes.h"

// The two values passed with every callback registration.
enum : UInt32 { kXTCallbackKind = 7, kXTCallbackOption = 200 };

extern "C" __attribute__((visibility("default"))) XTResult
XTActivateCallback(xtactivaterec* record);
XTResult xtaddxthooks_callback(void* record);
XTResult setup_callback(void* record);
XTResult setlanguage_callback(void* record);
XTResult idle_callback(void* record);
