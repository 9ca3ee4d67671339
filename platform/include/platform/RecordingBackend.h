// The desktop backend of tests and scripted xthost sessions.
//
// It answers from its own XdgSandbox by the same freedesktop rules as the
// real desktop (platform/MimeApps.h), and records every request: beeps,
// launches with their exact argument vector, URLs opened, reveals, chooser
// and alert requests. It starts no program unless SetRealLaunches(true) says
// so; choosers and alerts get the answers a test queued, and fail with
// `unavailable` when none is queued.
#pragma once

#include <platform/DesktopBackend.h>
#include <platform/XdgSandbox.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace macsys {

class RecordingBackend final : public DesktopBackend {
public:
    struct Launch {
        std::string entryPath;
        std::string document;           // the path, or the URL for an opened URL
        std::vector<std::string> argv;  // what the program gets (empty when refused)
        DesktopError result = DesktopError::none;
        // The bus name a DBusActivatable entry is opened through (argv is
        // then what is started only without it); empty for other entries.
        std::string applicationId;
    };
    struct OpenedUrl {
        std::string url;
        std::string handlerPath;  // the desktop entry that opens it; empty when none
        DesktopError result = DesktopError::none;
    };
    struct RefusedChoice {
        std::string path;  // what the chooser answered
        std::string why;   // why Navigation Services refused it
    };
    struct Records {
        std::vector<short> beeps;              // SysBeep durations, in order
        std::vector<Launch> launches;          // LaunchApplication and OpenUrl launches
        std::vector<OpenedUrl> urls;           // OpenUrl requests
        std::vector<std::string> reveals;      // Reveal requests that reached the file manager
        std::vector<ChooserRequest> choosers;  // ChooseFile requests
        std::vector<AlertRequest> alerts;      // ShowAlert requests
        std::vector<RefusedChoice> refusals;   // chooser answers that were refused
    };

    RecordingBackend() = default;

    // The sandbox is made when it is first needed (by this call or by a
    // lookup that reads it), so a backend that only records costs no
    // folders. Throws std::system_error when they cannot be made.
    XdgSandbox& Sandbox();
    const Records& records() const { return records_; }
    void ClearRecords() { records_ = Records{}; }

    // Answers to the next chooser requests, in order.
    void QueueChooserAnswer(std::string path)
    {
        choosers_.push_back({DesktopError::none, std::move(path)});
    }
    void QueueChooserCancel() { choosers_.push_back({DesktopError::cancelled, {}}); }
    // Answers to the next alerts: the item hit (1 default, 2 cancel, 3 other).
    void QueueAlertAnswer(SInt16 itemHit) { alerts_.push_back({DesktopError::none, itemHit}); }
    // What a reveal of an existing item answers, e.g. `unavailable` for a
    // session without a file manager.
    void SetRevealResult(DesktopError result) { revealResult_ = result; }
    // Really start the programs of launches (the recording is kept).
    void SetRealLaunches(bool real) { realLaunches_ = real; }
    // The double-click interval the desktop reports; 0: it reports none.
    void SetDoubleClickMilliseconds(UInt32 milliseconds) { doubleClick_ = milliseconds; }

    DesktopResult<std::string> DefaultApplicationFor(const std::string& path) override;
    DesktopResult<std::string> DefaultApplicationForType(const std::string& contentType) override;
    DesktopResult<std::string> DisplayNameOf(const std::string& path) override;
    DesktopError LaunchApplication(const std::string& entryPath,
                                   const std::string& documentPath) override;
    DesktopResult<std::string> OpenUrl(const std::string& url) override;
    DesktopError Reveal(const std::string& path) override;
    // Always, unless SetRevealResult(unavailable) took the file manager away.
    bool FileManagerAvailable() override { return revealResult_ != DesktopError::unavailable; }
    DesktopResult<AppIcon> ApplicationIcon(const std::string& entryPath) override;
    // The sandbox's folders: ROOT/home/.icons, ROOT/data/icons, ROOT/share/icons.
    IconSearchPath IconSearch() override;
    void Beep(short duration) override;
    DesktopResult<std::string> ChooseFile(const ChooserRequest& request) override;
    void ChoiceRefused(const ChooserRequest& request, const std::string& path,
                       const std::string& why) override;
    AlertAnswer ShowAlert(const AlertRequest& request) override;
    DesktopResult<UInt32> DoubleClickMilliseconds() override;

private:
    DesktopError RecordLaunch(const std::string& entryPath, const std::string& argument,
                              bool isUrl);

    // The sandbox's folders, or why they could not be made (`unavailable`
    // for the lookup that needed them).
    DesktopResult<XdgDirs> SandboxDirs();

    std::optional<XdgSandbox> sandbox_;
    Records records_;
    std::deque<DesktopResult<std::string>> choosers_;
    std::deque<AlertAnswer> alerts_;
    DesktopError revealResult_ = DesktopError::none;
    bool realLaunches_ = false;
    UInt32 doubleClick_ = 0;
};

}  // namespace macsys
