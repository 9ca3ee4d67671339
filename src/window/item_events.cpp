// What the picture window does when the user works one of its items, and
// the picture-usage command that a click defers to the host's next command
// moment.
#include <Sound.h>

#include "PluginGlobals.h"
#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"
#include "XTensionCodes.h"
#include "apps/Launch.h"
#include "apps/Preferences.h"
#include "apps/Reveal.h"
#include "core/Menus.h"
#include "inspect/FieldFormatting.h"
#include "inspect/PictureInfo.h"
#include "window/ControlHelpers.h"
#include "window/Controller.h"
#include "window/Display.h"
#include "window/Navigation.h"
#include "window/OpenWithPopUp.h"
#include "window/PathPopUp.h"
#include "window/Preview.h"

namespace {

constexpr short kBeepDuration = 5;

// The path pop-up's row count, 0 when it cannot be read.
SInt32 PathRowCount()
{
    SInt32 count = 0;
    XTListGetRowCount(kPathPopUp, &count);
    return count;
}

// Reveals the folder of path level `level` (0: the picture file itself).
void RevealPathLevel(SInt16 level)
{
    FSSpec spec = {};
    if (MyMakeFolderFSSpec(&spec, level, G_INFO.filePath) == noErr)
        MyRevealFolder(&spec);
    else
        SysBeep(kBeepDuration);
}

void PathPopUpChanged()
{
    SInt32 row = 0;
    XTListGetSelectedRow(kPathPopUp, &row);
    RevealPathLevel(static_cast<SInt16>(row & 0xFFFF));
    // The pop-up goes back to showing the volume, its last row.
    if (SInt32 count = PathRowCount(); count >= 1)
        XTListSetSelectedRow(kPathPopUp, count - 1);
}

void OpenPicture()
{
    // The picture's file as the build knows it (generation 7: an FSSpec).
    MyLaunchApplication(G_USERPREFS.openWithApp, G_INFO.fileRef,
                        G_USERPREFS.openWithAppInfo.fdCreator);
}

// The picture is imported again and the window shows it as it is now: its
// kind (no longer "Modified"), the Update button's state, and every row.
void UpdatePicture()
{
    reimportpic(G_INFO.boxID, 0);
    XTRefreshDisplay(0, 0, -1, 0, 0, 0);
    HandleDisplayPictureInfo();
    DrawFileAndOpenWithIcons();
}

#if XT_PREVIEW
// The layout scrolls to the window's picture box.
void GoToShownBox()
{
    DocID id = -1;
    XTGetCurrentDocID(&id);
    LayoutRef layout = nullptr;
    XTGetDocLayout(XTGetDocRef(id), &layout);
    Boolean done = false;
    XTGoToBox(layout, G_INFO.boxID, 1, &done);
}
#endif

void AlwaysOpenWithChanged()
{
#if XT_BUTTON_VALUE_CALL
    SInt32 value = 0;
    XTButtonGetValue(kAlwaysOpenWithCheckBox, &value);
    G_ALWAYSOPENWITH = value == 1;
#else
    G_ALWAYSOPENWITH = MyIsBtnChecked(kAlwaysOpenWithCheckBox);
#endif
}

void DimensionUnitsChanged()
{
    SInt32 row = 0;
    XTListGetSelectedRow(kDimensionUnitsPopUp, &row);
    G_USERPREFS.dimensionUnits = row;
    NoteUserPrefsChange();
    HandleDimensionsUnitsChange();
}

#if XT_SPREAD_NAVIGATION
// A step button released inside: shows its normal picture again and steps;
// no further picture box sounds a beep and leaves the window as it was.
void Step(SInt32 button, SInt16 normalPicture, UInt32 (*step)())
{
    SetOnePCBItemPictureMetalist(button, normalPicture);
    if (step() == 0) {
        SysBeep(kBeepDuration);
        return;
    }
    HandleDisplayPictureInfo();
    DrawFileAndOpenWithIcons();
}

// A step button shows its pressed picture while it is held; the step
// happens on the release inside it. Released outside, it only looks as it
// did before (otherwise it would keep its pressed look).
void StepButtonEvent(SInt32 event, SInt32 button, SInt16 pressedPicture, SInt16 normalPicture,
                     UInt32 (*step)())
{
    if (event == kXDEventPressed)
        SetOnePCBItemPictureMetalist(button, pressedPicture);
    else if (event == kXDEventClick)
        Step(button, normalPicture, step);
    else if (event == kXDEventReleasedOutside)
        SetOnePCBItemPictureMetalist(button, normalPicture);
}
#endif

}  // namespace

void HandleZorvaneItemEvent(SInt32 item, SInt32 event)
{
    if (UInt32(item) > UInt32(kStepBackwardButton))
        return;
    switch (item) {
    case kOpenButton: OpenPicture(); break;
    case kAboutButton: XTDoDialog(gXtaboutwapcbcode, 0, 0); break;
    case kPathPopUp:
        if (event == kXDEventValueChanged)
            PathPopUpChanged();
        break;
    case kUpdateButton: UpdatePicture(); break;
    case kRevealButton: RevealPathLevel(0); break;
    case kPictureUsageButton: G_ISPICTUREUSAGEBUTTONACTION = true; break;
    case kFullResOffRadio: XTSetFullResPreview(G_INFO.boxID, false); break;
    case kFullResOnRadio: XTSetFullResPreview(G_INFO.boxID, true); break;
#if XT_PREVIEW
    case kPreviewItem: GoToShownBox(); break;
#endif
    case kOpenWithPopUp:
        if (event == kXDEventValueChanged)
            HandleOpenWithPopUpSelection();
        break;
    case kAlwaysOpenWithCheckBox: AlwaysOpenWithChanged(); break;
    case kDimensionUnitsPopUp:
        if (event == kXDEventValueChanged)
            DimensionUnitsChanged();
        break;
#if XT_SPREAD_NAVIGATION
    case kStepForwardButton:
        StepButtonEvent(event, kStepForwardButton, kStepForwardPressedPicture, kStepForwardPicture,
                        GetPreviousPictureBoxInSpread);
        break;
    case kStepBackwardButton:
        StepButtonEvent(event, kStepBackwardButton, kStepBackwardPressedPicture,
                        kStepBackwardPicture, GetNextPictureBoxInSpread);
        break;
#endif
    default: break;  // the close button is the host's; static items do nothing
    }
}

void RunPendingPictureUsageCommand()
{
    if (!G_ISPICTUREUSAGEBUTTONACTION)
        return;
    if (G_VARNOSCOPEMENUPOSITION != 0 && IsXTensionRunning(kVarnoscopeXTCode))
        PerformMenuAction(kUtilitiesMenu, G_VARNOSCOPEMENUPOSITION);
    else
        PerformMenuAction(kItemMenu, kPictureUsageItem);
    G_ISPICTUREUSAGEBUTTONACTION = false;
}
