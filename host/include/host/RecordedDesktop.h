// The desktop of xthost sessions that must not act on the user's desktop:
// what the plug-in asks of it is answered from the real desktop's settings
// (the default application of a file, display names, application icons:
// lookups that change nothing), while every action (launching an
// application, opening a URL, revealing a file, the alert sound, file
// choosers and alerts) is recorded by a RecordingBackend and never
// performed. A session prints the records as they come.
#pragma once

#include <platform/DesktopBackend.h>
#include <platform/RecordingBackend.h>

namespace xthost {

class RecordedDesktop final : public macsys::DesktopBackend {
public:
    // `lookups` answers the questions (default: the process's GIO backend).
    explicit RecordedDesktop(macsys::DesktopBackend* lookups = nullptr);

    macsys::RecordingBackend& recording() { return recording_; }
    const macsys::RecordingBackend& recording() const { return recording_; }

    macsys::DesktopResult<std::string> DefaultApplicationFor(const std::string& path) override;
    macsys::DesktopResult<std::string>
    DefaultApplicationForType(const std::string& contentType) override;
    macsys::DesktopResult<std::string> DisplayNameOf(const std::string& path) override;
    macsys::DesktopError LaunchApplication(const std::string& entryPath,
                                           const std::string& documentPath) override;
    macsys::DesktopResult<std::string> OpenUrl(const std::string& url) override;
    macsys::DesktopError Reveal(const std::string& path) override;
    // The recording's: reveals are recorded, so there is always one.
    bool FileManagerAvailable() override { return recording_.FileManagerAvailable(); }
    macsys::DesktopResult<macsys::AppIcon> ApplicationIcon(const std::string& entryPath) override;
    macsys::IconSearchPath IconSearch() override;
    void Beep(short duration) override;
    macsys::DesktopResult<std::string> ChooseFile(const macsys::ChooserRequest& request) override;
    void ChoiceRefused(const macsys::ChooserRequest& request, const std::string& path,
                       const std::string& why) override;
    macsys::AlertAnswer ShowAlert(const macsys::AlertRequest& request) override;
    // The real desktop's setting: reading it changes nothing.
    macsys::DesktopResult<UInt32> DoubleClickMilliseconds() override;

private:
    macsys::DesktopBackend& lookups_;
    macsys::RecordingBackend recording_;
};

}  // namespace xthost
