// StandardAlert: an alert window in front while the desktop's dialog
// driver answers.
#include <Dialogs.h>
#include <MacWindows.h>

#include <platform/DesktopBackend.h>
#include <platform/MacRoman.h>

#include <string>
#include <string_view>

namespace {

// Where the alert stands: centred near the top of a 1440 x 900 screen.
constexpr Rect kAlertContent = {180, 470, 330, 970};

std::string Text(ConstStr255Param pascal)
{
    if (pascal == nullptr)
        return {};
    return macsys::MacRomanToUTF8(
        std::string_view(reinterpret_cast<const char*>(pascal + 1), pascal[0]));
}

// A button's label: the given text, the system's own for the default
// marker, none (empty) for null.
std::string ButtonLabel(ConstStringPtr text, const char* systemText)
{
    if (text == nullptr)
        return {};
    if (text == reinterpret_cast<ConstStringPtr>(-1))
        return systemText;
    std::string label = Text(text);
    // A button always shows something, so an empty text keeps the button.
    return label.empty() ? std::string(systemText) : label;
}

macsys::AlertRequest RequestOf(AlertType type, ConstStr255Param error, ConstStr255Param explanation,
                               const AlertStdAlertParamRec* param)
{
    macsys::AlertRequest request;
    request.alertType = type;
    request.error = Text(error);
    request.explanation = Text(explanation);
    if (param == nullptr) {
        request.defaultButton = "OK";
        return request;
    }
    request.defaultButton = ButtonLabel(param->defaultText, "OK");
    request.cancelButton = ButtonLabel(param->cancelText, "Cancel");
    request.otherButton = ButtonLabel(param->otherText, "Don't Save");
    return request;
}

bool HasButton(const macsys::AlertRequest& request, SInt16 item)
{
    switch (item) {
    case kAlertStdAlertOKButton: return !request.defaultButton.empty();
    case kAlertStdAlertCancelButton: return !request.cancelButton.empty();
    case kAlertStdAlertOtherButton: return !request.otherButton.empty();
    default: return false;
    }
}

// The alert's window, in front of every other while it is up.
class AlertWindow {
public:
    explicit AlertWindow(bool movable)
    {
        const WindowClass windowClass = movable ? kMovableAlertWindowClass : kAlertWindowClass;
        if (CreateNewWindow(windowClass, kWindowNoAttributes, &kAlertContent, &window_) != noErr)
            return;
        ShowWindow(window_);
        SelectWindow(window_);
    }
    ~AlertWindow()
    {
        if (window_ != nullptr)
            DisposeWindow(window_);
    }
    AlertWindow(const AlertWindow&) = delete;
    AlertWindow& operator=(const AlertWindow&) = delete;
    bool made() const { return window_ != nullptr; }

private:
    WindowRef window_ = nullptr;
};

}  // namespace

OSErr StandardAlert(AlertType alertType, ConstStr255Param error, ConstStr255Param explanation,
                    const AlertStdAlertParamRec* param, SInt16* outItemHit)
{
    if (outItemHit == nullptr)
        return paramErr;
    *outItemHit = 0;
    if (error == nullptr || alertType < kAlertStopAlert || alertType > kAlertPlainAlert ||
        (param != nullptr && param->filterProc != nullptr))
        return paramErr;
    const macsys::AlertRequest request = RequestOf(alertType, error, explanation, param);
    AlertWindow window(param != nullptr && param->movable);
    if (!window.made())
        return memFullErr;
    const macsys::AlertAnswer answer = macsys::CurrentDesktopBackend().ShowAlert(request);
    switch (answer.error) {
    case macsys::DesktopError::none:
        if (!HasButton(request, answer.value))
            return paramErr;
        *outItemHit = answer.value;
        return noErr;
    case macsys::DesktopError::cancelled:
        // Escape hits the cancel button, when there is one.
        if (param == nullptr || param->cancelButton == 0 ||
            !HasButton(request, param->cancelButton))
            return userCanceledErr;
        *outItemHit = param->cancelButton;
        return noErr;
    default: return unimpErr;
    }
}
