// Filling the picture window for the picture box named by G_INFO.boxID.
#include <TextUtils.h>

#include <cstring>

#include "PluginGlobals.h"
#include "Q8_Legacy.h"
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

namespace {

// Text flags of the window's texts.
enum : SInt16 {
    kEmphasisFlags = kXDTextEmphasis,  // the file name and the position counter
    kValueFlags = kXDTextTruncate,     // the value rows
    kPictureKindFlags = kXDTextEmphasis | kXDTextTruncate,  // the picture kind's name
};

[[maybe_unused]] constexpr SInt16 kCounterFlags =
    XT_EMPHASISED_COUNTER ? kEmphasisFlags : kValueFlags;

constexpr RGBColor kGreen = {0x0000, 0xFFFF, 0x0000};
constexpr RGBColor kRed = {0xFFFF, 0x0000, 0x0000};
constexpr RGBColor kYellow = {0xFFFF, 0xFFFF, 0x0000};

// A literal as a length-prefixed text.
template <std::size_t N>
void Literal(const char (&text)[N], Str255 out)
{
    out[0] = static_cast<unsigned char>(N - 1);
    std::memcpy(out + 1, text, N - 1);
}

template <std::size_t N>
void AppendLiteral(const char (&text)[N], Str255 to)
{
    Str255 piece;
    Literal(text, piece);
    XTAppendPString(piece, to);
}

// Shows the text in a static item: through the item's metalist with the
// text flags, or in generation 7 as a length-prefixed string, which that
// host draws without flags.
void ShowText(SInt32 item, ConstStr255Param text, SInt16 flags)
{
#if XT_METALISTS
    SetOneMetalistTextField(item, text, flags);
#else
    (void)flags;
    XTTextSetText(item, text);
#endif
}

Boolean IsUpdatableKind(SInt16 kind) { return kind == 2 || kind == 6 || kind == 8; }

#if XT_SPREAD_NAVIGATION
void AppendNumber(long number, Str255 to)
{
    Str255 digits;
    NumToString(number, digits);
    XTAppendPString(digits, to);
}

// "Spread 3 - Image 2 of 5": where the picture lies among the spread's
// listed picture boxes (0 when it is not listed).
void ShowPositionCounter()
{
    SInt32 position = GetPictureNumberInSpread();
    Str255 text;
    Literal("Spread ", text);
    AppendNumber(G_INFO.spreadNumber, text);
    AppendLiteral(" - Image ", text);
    AppendNumber(position, text);
    AppendLiteral(" of ", text);
    AppendNumber(G_SPREADBOXESCOUNT, text);
    ShowText(kPositionCounterItem, text, kCounterFlags);
}
#endif

void ShowPathPopUp()
{
    BuildPicturePathInPopUp(G_INFO.filePath, kPathPopUp);
    SInt32 count = 0;
    XTListGetRowCount(kPathPopUp, &count);
    if (count >= 1)
        XTListSetSelectedRow(kPathPopUp, count - 1);
}

// Which controls the picture allows: a picture without a file on disk has
// no path, no application and no full-resolution preview; one whose file's
// details are missing (kind 1) neither; only a picture that changed can be
// updated.
void SetControlStates()
{
    static const SInt32 kEnabledFirst[] = {
        kPathPopUp,       kRevealButton,   kOpenWithPopUp, kAlwaysOpenWithCheckBox,
        kFullResOffRadio, kFullResOnRadio, kOpenButton,    kUpdateButton};
    // Generation 7 starts from the states the items were given.
    if constexpr (!XT_CLASSIC_WINDOW)
        for (SInt32 item : kEnabledFirst)
            XTSetItemState(item, kXDItemEnabled);
    if (G_INFO.isNoDiskPicture) {
        static const SInt32 kFileItems[] = {kPathPopUp,       kRevealButton,
                                            kOpenWithPopUp,   kAlwaysOpenWithCheckBox,
                                            kFullResOffRadio, kFullResOnRadio};
        for (SInt32 item : kFileItems)
            XTSetItemState(item, kXDItemDisabled);
    }
    if (G_INFO.pictureKind == kPictureKindMissing) {
        DisableAllPopUpRows(kPathPopUp);
        static const SInt32 kDetailItems[] = {kOpenWithPopUp, kAlwaysOpenWithCheckBox,
                                              kFullResOffRadio, kFullResOnRadio, kRevealButton};
        for (SInt32 item : kDetailItems)
            XTSetItemState(item, kXDItemDisabled);
    }
#if XT_SPREAD_NAVIGATION
    SetOnePCBItemPictureMetalist(kStepForwardButton, kStepForwardPicture);
    SetOnePCBItemPictureMetalist(kStepBackwardButton, kStepBackwardPicture);
#endif
    if (G_INFO.pictureKind == kPictureKindMissing || G_INFO.isNoDiskPicture)
        XTSetItemState(kOpenButton, kXDItemDisabled);
    if (!IsUpdatableKind(G_INFO.pictureKind))
        XTSetItemState(kUpdateButton, kXDItemDisabled);
}

// The resolution, and the effective resolution at the box's scale when it
// is known.
void ShowResolution()
{
    Str255 text;
    XTCopyPString(G_INFO.resolutionText, text);
    if (G_INFO.pictureKind != kPictureKindMissing && !G_INFO.isNoDiskPicture &&
        !G_INFO.resolutionUnknown &&
        XTComparePString(G_INFO.effectiveResolutionText, kEmptyRowText) != 0) {
        AppendLiteral(" (Effective: ", text);
        XTAppendPString(G_INFO.effectiveResolutionText, text);
        AppendLiteral(")", text);
    }
    ShowText(kResolutionItem, text, kValueFlags);
}

void ShowValueRows()
{
    ShowText(kFormatItem, G_INFO.formatText, kValueFlags);
    ShowText(kFileSizeItem, G_INFO.fileSizeText, kValueFlags);
    ShowText(kScaleItem, G_INFO.scaleText, kValueFlags);
    HandleDimensionsUnitsChange();
    ShowText(kColourModeItem, G_INFO.colourModeText, kValueFlags);
    ShowResolution();
    ShowText(kFileNameItem, G_INFO.fileName, kEmphasisFlags);
    ShowText(kColourProfileItem, G_INFO.colourProfileName, kValueFlags);
    ShowText(kModifiedItem, G_INFO.modifiedText, kValueFlags);
}

// The host's name of the picture's kind, green for a picture that is up to
// date, red for one whose file's details are missing, yellow otherwise
// (generation 7: plain text, no colour).
void ShowPictureKind()
{
    if constexpr (XT_CLASSIC_WINDOW) {
        Str255 text;
        XTGetPictureKindText(G_INFO.pictureKind, text);
        ShowText(kPictureKindItem, text, kPictureKindFlags);
        return;
    }
    QXStringRef name = nullptr;
    XTGetPictureKindName(G_INFO.pictureKind, &name, 0);
    Str255 text;
    GetLocalStringFromQXStringRef(name, reinterpret_cast<char*>(text), sizeof text, -1);
    ShowText(kPictureKindItem, text, kPictureKindFlags);
    if (name != nullptr)
        XTDisposeString(name);
    const RGBColor* colour = G_INFO.pictureKind == 0                     ? &kGreen
                             : G_INFO.pictureKind == kPictureKindMissing ? &kRed
                                                                         : &kYellow;
    XTTextSetBackColor(kPictureKindItem, colour);
}

// The picture-usage button runs the Varnoscope XTension's item when that
// XTension is there and its item was found.
void TitlePictureUsageButton()
{
    SInt32 status = 0;
    XTGetXTensionStatus(kVarnoscopeXTCode, &status);
    if (!XTensionStatusIsLoaded(status))
        return;
    if (G_VARNOSCOPEMENUPOSITION == 0)
        G_VARNOSCOPEMENUPOSITION = static_cast<SInt16>(GetVarnoscopeMenuPosition());
    if (G_VARNOSCOPEMENUPOSITION == 0)
        return;
    Str255 title;
    Literal("Varnoscope\xC9", title);
#if XT_HOST_STRINGS
    xd_btn_settext(kPictureUsageButton, title);
#else
    XTButtonSetTitle(kPictureUsageButton, title);
#endif
}

void ShowFullResolutionPreview()
{
    if (!G_FULLRESPREVIEWPRESENT) {
        XTSetItemState(kFullResOffRadio, kXDItemDisabled);
        XTSetItemState(kFullResOnRadio, kXDItemDisabled);
        return;
    }
    Boolean on = false;
    XTGetFullResPreview(G_INFO.boxID, &on);
    XTButtonSelectRadio(on ? kFullResOnRadio : kFullResOffRadio);
}

// The Open-With pop-up: without the check box, the choice goes back to the
// picture's own application.
void ShowOpenWith()
{
    LoadOpenWithListPopUp();
    if (G_ALWAYSOPENWITH) {
        XTButtonSetValue(kAlwaysOpenWithCheckBox, 1);
        SetPostAppListPopUpSelection();
    } else {
        std::memcpy(&G_USERPREFS.openWithApp, &G_INFO.applicationSpec, sizeof(FSSpec));
        // A pop-up that could not be filled has no row to select.
        SInt32 rows = 0;
        XTListGetRowCount(kOpenWithPopUp, &rows);
        if (rows > 0)
            XTListSetSelectedRow(kOpenWithPopUp, 0);
        XTSetItemState(kAlwaysOpenWithCheckBox, kXDItemDisabled);
    }
    XTListGetSelectedRow(kOpenWithPopUp, &G_LASTOPENWITHSELECTEDROW);
}

}  // namespace

void HandleDimensionsUnitsChange()
{
    Str255 text;
    MakeDimensionsText(G_USERPREFS.dimensionUnits, text);
    ShowText(kDimensionsItem, text, kValueFlags);
}

void HandleDisplayPictureInfo()
{
    CollectShownPicture();
    ShowCollectedPicture();
}

void CollectShownPicture()
{
    GetPictureInfo(&G_INFO, FindApplicationFromDocument);
    CleanUpRowFields(&G_INFO);
}

void ShowCollectedPicture()
{
#if XT_SPREAD_NAVIGATION
    ShowPositionCounter();
#endif
    ShowPathPopUp();
    SetControlStates();
    ShowValueRows();
    ShowPictureKind();
    TitlePictureUsageButton();
    // Without the file's details there is nothing more to show; the
    // controls below keep what the last picture left (disabled above).
    if (G_INFO.pictureKind == kPictureKindMissing || G_INFO.isNoDiskPicture)
        return;
    ShowFullResolutionPreview();
    ShowOpenWith();
}
