// The picture window's action procedure: the window's messages, the set-up
// of its items and its opening.
#include <cstring>

#include "PluginGlobals.h"
#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"
#include "XTensionCodes.h"
#include "apps/Preferences.h"
#include "inspect/PictureInfo.h"
#include "window/ControlHelpers.h"
#include "window/Controller.h"
#include "window/Display.h"
#include "window/Navigation.h"
#include "window/Preview.h"

namespace {

constexpr RGBColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kYellow = {0xFFFF, 0xFFFF, 0x0000};
constexpr RGBColor kLightGrey = {0xEEEE, 0xEEEE, 0xEEEE};

// Host text styles and text flags of the window's static texts.
enum : SInt32 { kValueStyle = 264, kCounterStyle = 266, kLabelStyle = 12 };
enum : SInt32 { kClassicValueStyle = 1, kClassicUnitsLabelStyle = 5, kDimensionUnitsLabel = 36 };

// Window attributes the window gains and loses once it exists.
enum : WindowAttributes { kCloseBoxAttribute = 1, kResizableAttribute = 16 };

#if XT_CONFLICT_MESSAGE
constexpr char kConflictMessage[] =
    "Remove EditOriginal XT from the XTensions folder to avoid conflict with Zorvane Pro";

void SetConflictMessageText()
{
    Str255 text;
    size_t length = sizeof kConflictMessage - 1;
    text[0] = static_cast<unsigned char>(length);
    std::memcpy(text + 1, kConflictMessage, length);
    SetOneMetalistTextField(kConflictMessageItem, text, kXDTextWrap);
}
#endif

// Message 0x80000000: the window's description and where it is.
void DescribeWindow(xdwapparamrec* record)
{
    xdwindowrequest* request = xdwindowrequestof(record);
    if (request != nullptr) {
        request->windowID = kPictureWindowID;
#if XT_BUNDLE_RESOURCES
        request->resSpec = G_ResSpecRef;
#endif
    }
    record->result = 1;
}

// Generation 7's window: the labels in the label style, the values in the
// system style and the units label emphasised; no colours. (Each build calls
// one of this pair, so the other is unused there.)
[[maybe_unused]] void SetClassicItemStyles()
{
    static const SInt32 kLabels[] = {5, 7, 9, 11, 14, 18, 21, 23, 25, 27, 29, 37, 39};
    static const SInt32 kValues[] = {
        kModifiedItem,   kPictureKindItem, kFileNameItem, kFileSizeItem, kDimensionsItem,
        kColourModeItem, kResolutionItem,  kFormatItem,   kScaleItem,    kColourProfileItem};
    for (SInt32 item : kLabels)
        XTTextSetStyle(item, kLabelStyle);
    for (SInt32 item : kValues)
        XTTextSetStyle(item, kClassicValueStyle);
    XTTextSetStyle(kDimensionUnitsLabel, kClassicUnitsLabelStyle);
}

// The later window's value items in the value style on white (the file
// name on yellow), and the position counter on light grey.
[[maybe_unused]] void SetValueItemStyles()
{
    static const SInt32 kValueItems[] = {
        kFileNameItem,   kFileSizeItem,   kScaleItem,    kFormatItem,        kColourModeItem,
        kDimensionsItem, kResolutionItem, kModifiedItem, kColourProfileItem, kPictureKindItem};
    for (SInt32 item : kValueItems) {
        XTTextSetStyle(item, kValueStyle);
        XTTextSetBackColor(item, item == kFileNameItem ? &kYellow : &kWhite);
    }
    XTTextSetStyle(kPositionCounterItem, kCounterStyle);
    XTTextSetBackColor(kPositionCounterItem, &kLightGrey);
}

// Message 0x80000002: styles, colours and options of the items.
void InitialiseItems(xdwapparamrec* record)
{
    if constexpr (XT_CLASSIC_WINDOW)
        SetClassicItemStyles();
    else
        SetValueItemStyles();
#if XT_CONFLICT_MESSAGE
    XTTextSetStyle(kConflictMessageItem, kCounterStyle);
    XTTextSetBackColor(kConflictMessageItem, &kYellow);
    SetConflictMessageText();
#endif
    XTListSetOptions(kPathPopUp, -1, kXDListPopUpMenu, 0);
    static const struct {
        SInt32 item;
        SInt32 kind;
    } kButtons[] = {
        {kPictureUsageButton, kXDButtonDefault}, {kRevealButton, kXDButtonPlain},
        {kUpdateButton, kXDButtonPlain},         {kOpenButton, kXDButtonDefault},
        {kCloseButton, kXDButtonCloses},         {kAboutButton, kXDButtonPlain},
    };
    for (const auto& button : kButtons)
        XTButtonSetOptions(button.item, kXDButtonBevel, button.kind);
    if constexpr (!XT_CLASSIC_WINDOW)
        XTTextSetStyle(kFullResLabel, kLabelStyle);
    XTButtonGroupRadios(kFullResOffRadio, kFullResOnRadio, 1);
    // Generation 7 shows the picture file's icon in item 17, not clickable.
    constexpr UInt32 kPreviewOptions =
        XT_PREVIEW ? kXDImageClickable | kXDImageFramed | kXDImageScaleToFit : kXDImageFramed;
    XTImageItemSetOptions(kPreviewItem, kPreviewOptions, 0, 0);
    XTImageItemSetOptions(kApplicationIconItem, kXDImageFramed, 0, 0);
#if XT_SPREAD_NAVIGATION
    constexpr UInt32 kStepButtonOptions =
        kXDPictureReportsPress | kXDPictureBorderless | kXDPictureShowsPicture;
    XTPictureButtonSetOptions(kStepForwardButton, 0, kStepButtonOptions, 0);
    XTPictureButtonSetOptions(kStepBackwardButton, 0, kStepButtonOptions, 0);
#endif
    XTListSetOptions(kOpenWithPopUp, -1, kXDListPopUpMenu, 0);
    XTButtonSetCheckBoxOptions(kAlwaysOpenWithCheckBox, 2);
    XTListSetOptions(kDimensionUnitsPopUp, -1, kXDListPopUpMenu, 0);
    // The picture kind's name cannot be selected and copied.
    XTSetItemOption(kPictureKindItem, 0, 0);
    G_FIRSTTIME = true;
    record->result = 1;
}

// The conflict message shows exactly while EditOriginal is loaded and
// running.
void ShowConflictMessageIfNeeded()
{
#if XT_CONFLICT_MESSAGE
    XTSetItemState(kConflictMessageItem, kXDItemHidden);
    SInt32 status = 0;
    XTGetXTensionStatus(kEditOriginalXTCode, &status);
    if (!XTensionStatusIsLoaded(status))
        return;
    XTGetXTensionStatus(kEditOriginalXTCode, &status);
    if (status == 4)
        XTSetItemState(kConflictMessageItem, kXDItemEnabled);
#endif
}

// A unit that selects no row of the pop-up (it cannot come from the pop-up
// itself) falls back to row 0, the document's units, so that the pop-up and
// the dimensions row always agree.
void SelectDimensionUnitsRow()
{
    SInt32 rows = 0;
    if (XTListGetRowCount(kDimensionUnitsPopUp, &rows) != 0)
        rows = 0;
    SInt32 row = G_USERPREFS.dimensionUnits;
    if (!IsDimensionUnitsRow(row) || row >= rows)
        G_USERPREFS.dimensionUnits = row = 0;
    XTListSetSelectedRow(kDimensionUnitsPopUp, row);
}

// The window and its id, for its attributes and for drawing.
void TakeDialog()
{
    XTGetDialogID(&G_DIALOGID);
    XTGetDialogWindow(&G_DIALOGWPTR);
}

// The window's picture: the selected box, its spread's list, and the
// display of it. (Each build calls one of this pair.)
[[maybe_unused]] void ShowSelectedBox()
{
    TakeDialog();
    XTGetCurrentBox(&G_INFO.boxID);
#if XT_SPREAD_NAVIGATION
    SInt16 spread = 0;
    XTGetBoxSpreadNumber(G_INFO.boxID, 0, &spread);
    G_INFO.spreadNumber = spread;
    LoadSpreadPictureBoxes(spread);
#endif
    HandleDisplayPictureInfo();
}

// Generation 7's opening fills the items itself: the selected box and its
// record first, then the window, then the rows.
[[maybe_unused]] void ShowSelectedBoxClassic()
{
    XTGetCurrentBox(&G_INFO.boxID);
    CollectShownPicture();
    TakeDialog();
    ShowCollectedPicture();
}

// Message 0: the window is about to be shown; it takes the selected box.
void OpenWindow(xdwapparamrec* record)
{
    ShowConflictMessageIfNeeded();
    G_ISPICTUREUSAGEBUTTONACTION = false;
    if constexpr (XT_WINDOW_OPEN_FLAG)
        G_ZORVANEDIALOGOPEN = true;
    XTListSetMenu(kDimensionUnitsPopUp, 0, kDimensionUnitsMenuID);
    XTListInsertSeparator(kDimensionUnitsPopUp, 1, 0);
    SelectDimensionUnitsRow();
    if constexpr (XT_CLASSIC_WINDOW)
        ShowSelectedBoxClassic();
    else
        ShowSelectedBox();
    record->result = 1;
}

// Message 12: a close box, and no resizing.
void SetWindowAttributes()
{
    ChangeWindowAttributes(G_DIALOGWPTR, kCloseBoxAttribute, 0);
    ChangeWindowAttributes(G_DIALOGWPTR, 0, kResizableAttribute);
}

// Message 22: the icons are painted over the drawn items, once after the
// items were set up; later redrawing follows the steps.
void AfterDrawing()
{
    if (G_FIRSTTIME)
        DrawFileAndOpenWithIcons();
    G_FIRSTTIME = false;
}

// Message 0x48000000: the preferences keep the Open-With choice, the picked
// applications and the dimension units.
void CloseWindow()
{
    SavePreferences();
    if constexpr (XT_WINDOW_OPEN_FLAG)
        G_ZORVANEDIALOGOPEN = false;
}

}  // namespace

XTResult ZorvaneProWap(void* parameter)
{
    auto* record = static_cast<xdwapparamrec*>(parameter);
    if (record == nullptr)
        return kXTSuccess;
    switch (record->message) {
    case kXDMsgDescribeWindow: DescribeWindow(record); break;
    case kXDMsgInitItems: InitialiseItems(record); break;
    case kXDMsgOpened: OpenWindow(record); break;
    case kXDMsgItemEvent: HandleZorvaneItemEvent(record->itemID, xdeventcode(record)); break;
    case kXDMsgWindowAttributes: SetWindowAttributes(); break;
    case kXDMsgDrawn: AfterDrawing(); break;
    case kXDMsgIdle: break;
    case kXDMsgCommandMoment: RunPendingPictureUsageCommand(); break;
    case kXDMsgClosing: CloseWindow(); break;
    default: record->result = 0; break;
    }
    return kXTSuccess;
}
