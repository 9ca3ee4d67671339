#include "host/RecordedDesktop.h"

namespace xthost {

// A null pointer selects the GIO backend for the lookups; the recording is used for actions in
// either case.
RecordedDesktop::RecordedDesktop(macsys::DesktopBackend* lookups)
    : lookups_(lookups != nullptr ? *lookups : macsys::GioDesktopBackend())
{
}

macsys::DesktopResult<std::string> RecordedDesktop::DefaultApplicationFor(const std::string& path)
{
    return lookups_.DefaultApplicationFor(path);
}

macsys::DesktopResult<std::string>
RecordedDesktop::DefaultApplicationForType(const std::string& contentType)
{
    return lookups_.DefaultApplicationForType(contentType);
}

macsys::DesktopResult<std::string> RecordedDesktop::DisplayNameOf(const std::string& path)
{
    return lookups_.DisplayNameOf(path);
}

macsys::DesktopResult<macsys::AppIcon>
RecordedDesktop::ApplicationIcon(const std::string& entryPath)
{
    return lookups_.ApplicationIcon(entryPath);
}

macsys::IconSearchPath RecordedDesktop::IconSearch() { return lookups_.IconSearch(); }

macsys::DesktopError RecordedDesktop::LaunchApplication(const std::string& entryPath,
                                                        const std::string& documentPath)
{
    return recording_.LaunchApplication(entryPath, documentPath);
}

macsys::DesktopResult<std::string> RecordedDesktop::OpenUrl(const std::string& url)
{
    return recording_.OpenUrl(url);
}

macsys::DesktopError RecordedDesktop::Reveal(const std::string& path)
{
    return recording_.Reveal(path);
}

void RecordedDesktop::Beep(short duration) { recording_.Beep(duration); }

macsys::DesktopResult<std::string>
RecordedDesktop::ChooseFile(const macsys::ChooserRequest& request)
{
    return recording_.ChooseFile(request);
}

void RecordedDesktop::ChoiceRefused(const macsys::ChooserRequest& request, const std::string& path,
                                    const std::string& why)
{
    recording_.ChoiceRefused(request, path, why);
}

macsys::AlertAnswer RecordedDesktop::ShowAlert(const macsys::AlertRequest& request)
{
    return recording_.ShowAlert(request);
}

// This is a question and not an action, so it is answered by the lookups and leaves no record.
macsys::DesktopResult<UInt32> RecordedDesktop::DoubleClickMilliseconds()
{
    return lookups_.DoubleClickMilliseconds();
}

}  // namespace xthost
