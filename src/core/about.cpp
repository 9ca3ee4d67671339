// The About window's action procedure and the EditOriginal conflict alert.
#include <Dialogs.h>
#include <Sound.h>

#include <cstddef>

#include "PluginStrings.h"
#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"
#include "core/About.h"
#include "core/Callbacks.h"
#include "core/Menus.h"
#include "core/Registration.h"

// Items of the About window.
enum : SInt32 {
    kAboutOKButton = 1,
    kAboutText = 2,
    kAboutWebButton = 3,
};
static constexpr SInt32 kAboutWindowID = 23333;
static constexpr SInt32 kAboutTextStyle = 3;  // small system
static constexpr UInt32 kAboutWebButtonOptions = kXDPictureShowsPicture | kXDPictureFramed;

XTResult AboutWap(void* record)
{
    auto* message = static_cast<xdwapparamrec*>(record);
    if (message == nullptr)
        return kXTSuccess;
    switch (message->message) {
    case kXDMsgDescribeWindow: {
        xdwindowrequest* request = xdwindowrequestof(message);
        if (request != nullptr) {
            request->windowID = kAboutWindowID;
#if XT_BUNDLE_RESOURCES
            request->resSpec = G_ResSpecRef;
#endif
        }
        message->result = 1;
        break;
    }
    case kXDMsgInitItems:
        XTTextSetStyle(kAboutText, kAboutTextStyle);
        XTPictureButtonSetOptions(kAboutWebButton, 0, kAboutWebButtonOptions, 0);
        // Generation 7's classic window has a bevel button.
        XTButtonSetOptions(kAboutOKButton, XT_CLASSIC_WINDOW ? kXDButtonBevel : kXDButtonRounded,
                           kXDButtonCloses);
        message->result = 1;
        break;
    case kXDMsgOpened: message->result = 1; break;
    case kXDMsgItemEvent:
        // The result stays as the host set it.
        if (message->itemID == kAboutWebButton)
            LaunchWebPageURL(kMakerHomePage);
        break;
    default: message->result = 0; break;
    }
    return kXTSuccess;
}

// A length-prefixed text made from a literal at compile time.
template <size_t N>
struct PascalText {
    // N counts the literal's closing zero, so 256 means 255 characters, the most the length byte
    // can hold.
    static_assert(N <= 256, "a length-prefixed text holds at most 255 characters");
    unsigned char bytes[N] = {};
    constexpr PascalText(const char (&text)[N])
    {
        bytes[0] = static_cast<unsigned char>(N - 1);
        // Stops before the closing zero, so the text fills the array exactly: "Continue" has N =
        // 9, giving bytes[0] = 8 and the letters in bytes[1] to bytes[8].
        for (size_t i = 0; i + 1 < N; ++i)
            bytes[i + 1] = static_cast<unsigned char>(text[i]);
    }
};

// The alert's texts, Mac Roman (0xC9 is the ellipsis).
static constexpr PascalText
    kConflictMessage("Quark's EditOriginal XTension may conflict with Tolme Zorvane Pro.");
// The adjacent literals join into one before N is deduced, so the 255-character limit applies to
// the whole text.
static constexpr PascalText kConflictExplanation(
    "You should disable EditOriginal (using the XTensions Manager) or manually move "
    "EditOriginal.xnt to the XTensions Disabled folder. Then restart QuarkXPress.");
static constexpr PascalText kContinueText("Continue");
static constexpr PascalText kOpenManagerText("Open XTensions Manager\xC9");

OSErr HandleEditOriginalAlert()
{
    Str255 defaultText;
    Str255 cancelText;
    // The parameters hold only pointers to the button texts, so both buffers must live until
    // StandardAlert returns.
    XTCopyPString(kContinueText.bytes, defaultText);
    XTCopyPString(kOpenManagerText.bytes, cancelText);
    AlertStdAlertParamRec parameters = {};
    parameters.movable = true;
    parameters.helpButton = false;
    parameters.filterProc = nullptr;
    parameters.defaultText = defaultText;
    parameters.cancelText = cancelText;
    parameters.otherText = nullptr;
    parameters.defaultButton = kAlertStdAlertOKButton;
    parameters.cancelButton = kAlertStdAlertCancelButton;
    parameters.position = kWindowDefaultPosition;
    SysBeep(5);
    // Starts at 0, which matches no button, so an alert that fails without setting it opens
    // nothing.
    SInt16 item = 0;
    OSErr result = StandardAlert(kAlertCautionAlert, kConflictMessage.bytes,
                                 kConflictExplanation.bytes, &parameters, &item);
    // The cancel button carries the Open XTensions Manager text, so this is the choice that acts;
    // Continue just closes the alert.
    if (item == kAlertStdAlertCancelButton)
        PerformMenuAction(kUtilitiesMenu, kXTensionsManagerItem);
    return result;
}
