// The desktop backend of the real desktop: default applications by the
// mime-apps rules over the process's XDG folders (platform/MimeApps.h, the
// order GIO takes them in), launches without a shell (or over the session
// bus for DBusActivatable entries), reveals through the session's file
// manager.
#include <platform/DesktopBackend.h>
#include <platform/DesktopEntry.h>
#include <platform/MimeApps.h>

#include "desktop/file_manager.h"
#include "desktop/glib_util.h"
#include "desktop/url_target.h"

#include <unistd.h>

#include <atomic>

namespace macsys {
namespace {

std::atomic<DialogDriver*> gDialogDriver{nullptr};

// The default application for a content type, as a desktop entry path.
// GIO's own lookup answers the same, but reads the XDG folders once per
// process and sees a change only through a main loop, which a host has not;
// the rules' answers are kept and checked against their files.
DesktopResult<std::string> DefaultForType(const std::string& contentType)
{
    return FindDefaultApplication(XdgDirs::FromEnvironment(), contentType);
}

DesktopError Launch(const std::string& entryPath, const std::string& argument, LaunchArgument kind)
{
    auto plan = PrepareLaunch(entryPath, argument, kind);
    if (!plan.ok())
        return plan.error;
    return StartApplication(plan.value);
}

// The launch of `entry` as the answer of an open request.
DesktopResult<std::string> Opened(const DesktopResult<std::string>& entry,
                                  const std::string& argument, LaunchArgument kind)
{
    if (!entry.ok())
        return entry;
    const DesktopError error = Launch(entry.value, argument, kind);
    if (error != DesktopError::none)
        return {error, {}};
    return entry;
}

class GioBackend final : public DesktopBackend {
public:
    DesktopResult<std::string> DefaultApplicationFor(const std::string& path) override
    {
        // A path of this system is absolute when it starts at the root
        // (g_path_is_absolute's answer, without loading GLib for it).
        if (path.empty() || path.front() != '/')
            return {DesktopError::badArgument, {}};
        auto type = ContentTypeOfFile(path);
        if (!type.ok())
            return type;
        return DefaultForType(type.value);
    }

    DesktopResult<std::string> DefaultApplicationForType(const std::string& contentType) override
    {
        return DefaultForType(contentType);
    }

    DesktopResult<std::string> DisplayNameOf(const std::string& path) override
    {
        return DisplayNameOfItem(path);
    }

    DesktopError LaunchApplication(const std::string& entryPath,
                                   const std::string& documentPath) override
    {
        return Launch(entryPath, documentPath, LaunchArgument::file);
    }

    DesktopResult<std::string> OpenUrl(const std::string& url) override
    {
        auto target = ClassifyUrl(url);
        if (!target.ok())
            return {target.error, {}};
        if (target.value.isFile) {
            return Opened(DefaultApplicationFor(target.value.path), target.value.path,
                          LaunchArgument::file);
        }
        return Opened(DefaultForType(target.value.handlerType), url, LaunchArgument::url);
    }

    DesktopError Reveal(const std::string& path) override
    {
        const DesktopError checked = CheckRevealItem(path);
        return checked == DesktopError::none ? ShowItemInFileManager(path) : checked;
    }

    // One that answers, or can be started for, org.freedesktop.FileManager1
    // on the session bus.
    bool FileManagerAvailable() override { return FileManagerOnSessionBus(); }

    DesktopResult<AppIcon> ApplicationIcon(const std::string& entryPath) override
    {
        return IconOfEntry(entryPath);
    }

    IconSearchPath IconSearch() override
    {
        const char* home = g_get_home_dir();
        return IconSearchPathFor(home != nullptr ? home : "", XdgDirs::FromEnvironment());
    }

    // A host on this system is a terminal program: its alert sound is the
    // terminal's bell. Nothing sounds when standard error is not a terminal.
    void Beep(short) override
    {
        if (isatty(STDERR_FILENO)) {
            const ssize_t written = write(STDERR_FILENO, "\a", 1);
            (void)written;
        }
    }

    DesktopResult<std::string> ChooseFile(const ChooserRequest& request) override
    {
        DialogDriver* driver = gDialogDriver.load();
        if (!driver)
            return {DesktopError::unavailable, {}};
        return driver->ChooseFile(request);
    }

    void ChoiceRefused(const ChooserRequest& request, const std::string& path,
                       const std::string& why) override
    {
        if (DialogDriver* driver = gDialogDriver.load())
            driver->ChoiceRefused(request, path, why);
    }

    AlertAnswer ShowAlert(const AlertRequest& request) override
    {
        DialogDriver* driver = gDialogDriver.load();
        if (!driver)
            return {DesktopError::unavailable, 0};
        return driver->ShowAlert(request);
    }

    // GNOME's mouse settings, read only when their schema is installed
    // (GSettings aborts the process on a schema it does not know).
    DesktopResult<UInt32> DoubleClickMilliseconds() override
    {
        static constexpr char kSchema[] = "org.gnome.desktop.peripherals.mouse";
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        if (source == nullptr)
            return {DesktopError::unavailable, 0};
        GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
        if (schema == nullptr)
            return {DesktopError::unavailable, 0};
        const bool hasKey = g_settings_schema_has_key(schema, "double-click");
        g_settings_schema_unref(schema);
        if (!hasKey)
            return {DesktopError::unavailable, 0};
        glib::ObjectPtr<GSettings> settings(g_settings_new(kSchema));
        const gint milliseconds = g_settings_get_int(settings.get(), "double-click");
        if (milliseconds <= 0)
            return {DesktopError::unavailable, 0};
        return {DesktopError::none, UInt32(milliseconds)};
    }
};

}  // namespace

DesktopBackend& GioDesktopBackend()
{
    static GioBackend backend;
    return backend;
}

DialogDriver* SetDialogDriver(DialogDriver* driver) { return gDialogDriver.exchange(driver); }

}  // namespace macsys
