#include "host/Host.h"

#include <cstdio>

#include <platform/ResourceFiles.h>

#include "XTInterfaceVersion.h"
#include "groups/GroupTables.h"

namespace xthost {

static Host* gCurrentHost = nullptr;

Host::Host(HostOptions options)
    : options_(std::move(options)), dialogs_(std::make_unique<DialogRuntime>(*this))
{
    namedFiles_.setFolder(options_.configHome.empty()
                              ? NamedFiles::defaultFolder()
                              : options_.configHome / "xthost" / "XTension Files");
    previous_ = gCurrentHost;
    gCurrentHost = this;
}

Host::~Host() { gCurrentHost = previous_; }

Host* Host::current() { return gCurrentHost; }

void Host::addRegistration(const Registration& registration)
{
    for (auto& existing : registrations_) {
        if (existing.code == registration.code) {
            existing = registration;
            return;
        }
    }
    registrations_.push_back(registration);
}

std::optional<Registration> Host::registrationFor(UInt32 code) const
{
    for (const auto& registration : registrations_)
        if (registration.code == code)
            return registration;
    return std::nullopt;
}

XTResult Host::invoke(UInt32 code, void* record)
{
    std::optional<Registration> registration = registrationFor(code);
    if (!registration) {
        log_.misuse("invoke", "no callback registered under code " + std::to_string(code));
        return kXTCallbackFailed;
    }
    return registration->proc(record);
}

XTFuncGroupHandle Host::functionGroup(XTFunctionGroupID id) const
{
    if (options_.withheldGroups.count(id) != 0)
        return nullptr;
    if (XTFuncGroupHandle table = InterfaceGroupTable(id, options_.generation))
        return table;
    return xtensions_.group(id);
}

static std::string Step(const std::string& path, const char* step, XTResult result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", result);
    return path + ": " + step + " failed with " + code;
}

bool Host::loadPlugin(const std::filesystem::path& path, std::string* error)
{
    plugin_ = PluginModule::open(path, error);
    if (!plugin_)
        return false;
    if (!plugin_->bundleIdentifier().empty())
        resources_.addBundle(plugin_->bundleIdentifier(), plugin_->resourcesFolder());
    pluginResFile_ = macsys::OpenResourceFolder(plugin_->resourcesFolder());
    return runLifeCycle(
        [](xtactivaterec* record) { return Host::current()->plugin()->activate(record); },
        path.string(), error);
}

bool Host::runLinkedPlugin(XTResult (*activate)(xtactivaterec*),
                           const std::filesystem::path& bundleFolder, std::string* error)
{
    std::string identifier = ReadBundleIdentifier(bundleFolder);
    if (!identifier.empty())
        resources_.addBundle(identifier, bundleFolder / "Resources");
    pluginResFile_ = macsys::OpenResourceFolder(bundleFolder / "Resources");
    return runLifeCycle(activate, bundleFolder.string() + " (linked)", error);
}

bool Host::runLifeCycle(XTResult (*activate)(xtactivaterec*), const std::string& path,
                        std::string* error)
{
    xtactivaterec activation = {sizeof activation, &kCoreTable};
    XTResult result = activate(&activation);
    log_.record("activation", std::to_string(result));
    if (result != kXTSuccess) {
        *error = Step(path, "activation", result);
        return false;
    }
    if (core_.addHooksProc == nullptr || core_.setupProc == nullptr) {
        *error = path + ": activation registered no add-hooks or set-up callback";
        return false;
    }
    xtaddxthooksrec hooks = {sizeof hooks};
    result = core_.addHooksProc(&hooks);
    log_.record("add-hooks", std::to_string(result));
    if (result != kXTSuccess) {
        *error = Step(path, "add-hooks", result);
        return false;
    }
    xtinterfacevalues values = xtinterfacefor(options_.generation);
    setupRecord_ = {sizeof(xtsetuprec), values.majorVersion, values.revision, values.setupVersion,
                    static_cast<UInt32>(options_.generation)};
    result = core_.setupProc(&setupRecord_);
    log_.record("set-up", std::to_string(result));
    if (result != kXTSuccess) {
        *error = Step(path, "set-up", result);
        return false;
    }
    return true;
}

}  // namespace xthost
