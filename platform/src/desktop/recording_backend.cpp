// The recording desktop backend: see platform/RecordingBackend.h.
#include <platform/DesktopEntry.h>
#include <platform/MimeApps.h>
#include <platform/RecordingBackend.h>

#include "desktop/file_manager.h"
#include "desktop/url_target.h"

#include <glib.h>

#include <system_error>

namespace macsys {

XdgSandbox& RecordingBackend::Sandbox()
{
    if (!sandbox_)
        sandbox_.emplace();
    return *sandbox_;
}

DesktopResult<XdgDirs> RecordingBackend::SandboxDirs()
{
    try {
        return {DesktopError::none, Sandbox().Dirs()};
    } catch (const std::system_error&) {
        return {DesktopError::unavailable, {}};
    }
}

DesktopResult<std::string> RecordingBackend::DefaultApplicationFor(const std::string& path)
{
    if (!g_path_is_absolute(path.c_str()))
        return {DesktopError::badArgument, {}};
    auto type = ContentTypeOfFile(path);
    if (!type.ok())
        return type;
    return DefaultApplicationForType(type.value);
}

DesktopResult<std::string>
RecordingBackend::DefaultApplicationForType(const std::string& contentType)
{
    DesktopResult<XdgDirs> dirs = SandboxDirs();
    if (!dirs.ok())
        return {dirs.error, {}};
    return FindDefaultApplication(dirs.value, contentType);
}

DesktopResult<std::string> RecordingBackend::DisplayNameOf(const std::string& path)
{
    return DisplayNameOfItem(path);
}

// Shared by LaunchApplication and OpenUrl. The launch is recorded even when PrepareLaunch fails,
// so a test can see the attempt along with its error.
DesktopError RecordingBackend::RecordLaunch(const std::string& entryPath,
                                            const std::string& argument, bool isUrl)
{
    auto plan =
        PrepareLaunch(entryPath, argument, isUrl ? LaunchArgument::url : LaunchArgument::file);
    // The result starts as the plan's error, so with realLaunches_ off a good plan counts as a
    // successful launch although no process is started.
    Launch launch{entryPath, argument, plan.value.argv, plan.error, plan.value.applicationId};
    if (plan.ok() && realLaunches_)
        launch.result = StartApplication(plan.value);
    records_.launches.push_back(launch);
    return launch.result;
}

DesktopError RecordingBackend::LaunchApplication(const std::string& entryPath,
                                                 const std::string& documentPath)
{
    return RecordLaunch(entryPath, documentPath, false);
}

DesktopResult<std::string> RecordingBackend::OpenUrl(const std::string& url)
{
    OpenedUrl opened{url, {}, DesktopError::none};
    auto target = ClassifyUrl(url);
    DesktopResult<std::string> handler{target.error, {}};
    if (target.ok()) {
        handler = target.value.isFile ? DefaultApplicationFor(target.value.path)
                                      : DefaultApplicationForType(target.value.handlerType);
    }
    opened.handlerPath = handler.value;
    opened.result = handler.error;
    if (handler.ok()) {
        opened.result = target.value.isFile ? RecordLaunch(handler.value, target.value.path, false)
                                            : RecordLaunch(handler.value, url, true);
    }
    records_.urls.push_back(opened);
    if (opened.result != DesktopError::none)
        return {opened.result, {}};
    return {DesktopError::none, opened.handlerPath};
}

// A path enters the records only when the item passes the check and revealResult_ is none. A
// failed check takes precedence over revealResult_.
DesktopError RecordingBackend::Reveal(const std::string& path)
{
    const DesktopError checked = CheckRevealItem(path);
    if (checked != DesktopError::none)
        return checked;
    if (revealResult_ == DesktopError::none)
        records_.reveals.push_back(path);
    return revealResult_;
}

DesktopResult<AppIcon> RecordingBackend::ApplicationIcon(const std::string& entryPath)
{
    return IconOfEntry(entryPath);
}

IconSearchPath RecordingBackend::IconSearch()
{
    DesktopResult<XdgDirs> dirs = SandboxDirs();
    if (!dirs.ok())
        return {};  // no folders: no icons of the sandbox's own
    return IconSearchPathFor(sandbox_->Root() + "/home", dirs.value);
}

void RecordingBackend::Beep(short duration) { records_.beeps.push_back(duration); }

// The request is recorded before an answer is sought. Prepared answers are used up in the order
// they were queued, one per call, and an empty queue gives unavailable.
DesktopResult<std::string> RecordingBackend::ChooseFile(const ChooserRequest& request)
{
    records_.choosers.push_back(request);
    if (choosers_.empty())
        return {DesktopError::unavailable, {}};
    auto answer = choosers_.front();
    choosers_.pop_front();
    return answer;
}

void RecordingBackend::ChoiceRefused(const ChooserRequest&, const std::string& path,
                                     const std::string& why)
{
    records_.refusals.push_back({path, why});
}

AlertAnswer RecordingBackend::ShowAlert(const AlertRequest& request)
{
    records_.alerts.push_back(request);
    if (alerts_.empty())
        return {DesktopError::unavailable, 0};
    auto answer = alerts_.front();
    alerts_.pop_front();
    return answer;
}

DesktopResult<UInt32> RecordingBackend::DoubleClickMilliseconds()
{
    // Zero means that no interval is set. GetDblTime then falls back to its own default.
    if (doubleClick_ == 0)
        return {DesktopError::unavailable, 0};
    return {DesktopError::none, doubleClick_};
}

}  // namespace macsys
