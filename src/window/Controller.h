// The picture window: its action procedure, its items and its globals.
#pragma once

#include <MacWindows.h>

#include "PluginGlobals.h"
#include "XTGroups.h"
#include "XTensionCodes.h"

// Window description, menu and pictures of the picture window.
enum : SInt16 {
    kPictureWindowID = 23334,
    kDimensionUnitsMenuID = 23333,
    kStepForwardPressedPicture = 23339,
    kStepForwardPicture = 23340,
    kStepBackwardPressedPicture = 23341,
    kStepBackwardPicture = 23342,
};

// Items of the picture window.
enum : SInt32 {
    kOpenButton = 1,
    kCloseButton = 2,
    kAboutButton = 3,
    kPathPopUp = 4,
    kUpdateButton = 6,
    kModifiedItem = 8,
    kPictureKindItem = 10,
    kRevealButton = 12,
    kPictureUsageButton = 13,
    kFullResLabel = 14,
    kFullResOffRadio = 15,
    kFullResOnRadio = 16,
    kPreviewItem = 17,
    kFileNameItem = 19,
    kApplicationIconItem = 20,
    kFileSizeItem = 22,
    kDimensionsItem = 24,
    kColourModeItem = 26,
    kResolutionItem = 28,
    kFormatItem = 30,
    kOpenWithPopUp = 31,
    kAlwaysOpenWithCheckBox = 32,
    kDimensionUnitsPopUp = 35,
    kScaleItem = 38,
    kColourProfileItem = 40,
    kStepForwardButton = 41,   // the position counter grows
    kStepBackwardButton = 42,  // the position counter shrinks
    kPositionCounterItem = 43,
    kConflictMessageItem = 44,
};

// The window's action procedure: every message about the window. Always 0;
// its answer to the host is the record's result field.
XTResult ZorvaneProWap(void* record);

// Item events of the window (message 2): what the controller does for the
// item `item` and the event sub-code `event`.
void HandleZorvaneItemEvent(SInt32 item, SInt32 event);
// The picture-usage command, when the button asked for it (message
// 0x8000004).
void RunPendingPictureUsageCommand();
