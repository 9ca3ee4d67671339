// The desktop services behind Launch Services, Navigation Services, the
// reveal request to the file manager, SysBeep and alerts.
//
// Every Mac OS call of those libraries asks the current backend. The default
// backend works on the real desktop through GIO (freedesktop mime-apps rules,
// desktop entries, D-Bus); tests and xthost install a RecordingBackend
// (platform/RecordingBackend.h) that answers from a sandbox of XDG folders and
// records every request instead of touching the user's desktop.
//
// All paths are absolute POSIX paths in the file system's encoding. An
// application is named by the path of its desktop entry file. Main thread only.
#pragma once

#include <MacTypes.h>
#include <platform/IconTheme.h>

#include <string>
#include <vector>

namespace macsys {

// Why a desktop request failed. The Mac OS layers map these to their own
// error codes in one place each (LaunchServices, Navigation).
enum class DesktopError {
    none = 0,
    badArgument,       // relative path, empty or malformed URL
    notFound,          // the item, the document or the desktop entry does not exist
    noApplication,     // no application is registered for the item or URL scheme
    notAnApplication,  // the desktop entry is not a launchable application
    badCommand,        // the entry's Exec line is missing, malformed or uses an invalid field code
    launchFailed,      // the program could not be started
    unavailable,  // the service is not there (no session bus, no file manager, no dialog driver)
    cancelled,    // the user cancelled a chooser or alert
};

// A stable lower-case name of the error ("notFound"), for logs and test output.
const char* DesktopErrorName(DesktopError error);

// A value or the reason there is none.
template <class T>
struct DesktopResult {
    DesktopError error = DesktopError::none;
    T value{};

    bool ok() const { return error == DesktopError::none; }
};

// The icon of an application as its desktop entry gives it.
struct AppIcon {
    enum class Kind { file, themed };
    Kind kind = Kind::themed;
    std::string value;  // absolute path of an image file, or an icon-theme name
};

// What a file chooser (NavGetFile) asks the user. Texts are UTF-8.
struct ChooserRequest {
    std::string message;            // e.g. "Choose an application:"
    std::string actionButtonLabel;  // empty: the chooser's default label
    std::string cancelButtonLabel;  // empty: the chooser's default label
    UInt32 dialogOptionFlags = 0;   // the NavDialogOptions flags, as given
    std::vector<OSType> fileTypes;  // offer only these Finder types; empty: every readable item
};

// What an alert (StandardAlert) shows. Texts are UTF-8; an empty button
// label means that button is absent.
struct AlertRequest {
    SInt16 alertType =
        0;  // kAlertStopAlert 0, kAlertNoteAlert 1, kAlertCautionAlert 2, kAlertPlainAlert 3
    std::string error;
    std::string explanation;
    std::string defaultButton;
    std::string cancelButton;
    std::string otherButton;
};

// The answer of an alert: the item hit, 1 default, 2 cancel, 3 other.
using AlertAnswer = DesktopResult<SInt16>;

// Who answers choosers and alerts for the GIO backend: the host's dialog
// driver (a script or the terminal in xthost). The layer draws no windows of
// its own, so without a driver both requests fail with `unavailable`.
class DialogDriver {
public:
    virtual ~DialogDriver() = default;
    // The chosen item's path, or `cancelled`.
    virtual DesktopResult<std::string> ChooseFile(const ChooserRequest& request) = 0;
    virtual AlertAnswer ShowAlert(const AlertRequest& request) = 0;
    // The item that ChooseFile gave is not one the request offers (`why`,
    // a sentence in UTF-8), so the chooser came back with nothing chosen.
    virtual void ChoiceRefused(const ChooserRequest&, const std::string& /*path*/,
                               const std::string& /*why*/)
    {
    }
};

class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;

    // The desktop entry of the application that opens `path` by default:
    // content type from the file's name and bytes, then the mime-apps rules.
    // notFound for a missing item (or a dangling symlink), noApplication when
    // nothing usable is registered.
    virtual DesktopResult<std::string> DefaultApplicationFor(const std::string& path) = 0;

    // The desktop entry of the default application for a content type
    // ("image/tiff"), by the mime-apps rules. noApplication when nothing
    // usable is registered.
    virtual DesktopResult<std::string>
    DefaultApplicationForType(const std::string& contentType) = 0;

    // The name a file manager shows: a desktop entry's localized Name, else
    // the file's name (invalid encoding shown as U+FFFD). notFound when gone.
    virtual DesktopResult<std::string> DisplayNameOf(const std::string& path) = 0;

    // Starts the application of `entryPath` with `documentPath` as its one
    // document (empty: no document), following the entry's Exec field codes;
    // no shell is involved. Returns without waiting for the application.
    virtual DesktopError LaunchApplication(const std::string& entryPath,
                                           const std::string& documentPath) = 0;

    // Opens `url` with the handler of its scheme (x-scheme-handler/SCHEME);
    // a file: URL opens the file with its default application. Gives the
    // desktop entry of the application that was started.
    virtual DesktopResult<std::string> OpenUrl(const std::string& url) = 0;

    // Asks the file manager to show the item selected in its folder.
    virtual DesktopError Reveal(const std::string& path) = 0;

    // Whether there is a file manager to take reveals: the Process Manager
    // lists the Finder's process only while this is true.
    virtual bool FileManagerAvailable() = 0;

    // The icon named by the application's desktop entry. notFound when the
    // entry names none (or names an image file that does not exist).
    virtual DesktopResult<AppIcon> ApplicationIcon(const std::string& entryPath) = 0;

    // Where this desktop's icon themes are (platform/IconTheme.h).
    virtual IconSearchPath IconSearch() = 0;

    // The system alert sound. `duration` is SysBeep's argument, kept for the record.
    virtual void Beep(short duration) = 0;

    virtual DesktopResult<std::string> ChooseFile(const ChooserRequest& request) = 0;
    virtual AlertAnswer ShowAlert(const AlertRequest& request) = 0;
    // Navigation Services refused the item ChooseFile gave, for `why`: it is
    // not of a type the request offers. The user is told; nothing else.
    virtual void ChoiceRefused(const ChooserRequest& /*request*/, const std::string& /*path*/,
                               const std::string& /*why*/)
    {
    }

    // The user's double-click interval in milliseconds, as the desktop's
    // mouse settings give it; `unavailable` when the desktop says nothing.
    virtual DesktopResult<UInt32> DoubleClickMilliseconds()
    {
        return {DesktopError::unavailable, 0};
    }
};

// The backend that every Mac OS call uses: the GIO backend unless another was
// installed.
DesktopBackend& CurrentDesktopBackend();

// Installs `backend` (not owned; it must outlive its installation) and returns
// the one installed before. nullptr goes back to the GIO backend.
DesktopBackend* SetDesktopBackend(DesktopBackend* backend);

// The process's GIO backend, which works on the real desktop.
DesktopBackend& GioDesktopBackend();

// The driver that answers the GIO backend's choosers and alerts (not owned),
// or nullptr for none. Returns the one installed before.
DialogDriver* SetDialogDriver(DialogDriver* driver);

// Whether the desktop readings the process keeps (default applications, the
// MIME database, desktop entries, icon themes) are followed with inotify
// watches, checked at each use by one read of pending events (the default),
// or stamped and checked by a stat of each of their files. Watches pay for
// their making, and for the kernel's waiting out their removal when the
// process ends (milliseconds on a busy machine): a process that looks at a
// few files is done sooner without them. Readings made from then on follow
// the choice; the answers are the same either way.
void SetDesktopChangeWatches(bool watch);

// Installs a backend for the life of a scope (a test, an xthost session).
class ScopedDesktopBackend {
public:
    explicit ScopedDesktopBackend(DesktopBackend& backend) : previous_(SetDesktopBackend(&backend))
    {
    }
    ~ScopedDesktopBackend() { SetDesktopBackend(previous_); }
    ScopedDesktopBackend(const ScopedDesktopBackend&) = delete;
    ScopedDesktopBackend& operator=(const ScopedDesktopBackend&) = delete;

private:
    DesktopBackend* previous_;
};

}  // namespace macsys
