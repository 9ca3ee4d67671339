#include "host/Lifecycle.h"

#include <cstdio>

#include <Resources.h>
#include <platform/ResourceFiles.h>

#include "XTInterfaceVersion.h"
#include "groups/GroupTables.h"

namespace xthost {

bool Lifecycle::openModule(const std::filesystem::path& path, std::string* error)
{
    plugin_ = PluginModule::open(path, error);
    return plugin_ != nullptr;
}

void Lifecycle::openResources(const std::filesystem::path& folder)
{
    pluginResFile_ = macsys::OpenResourceFolder(folder);
    if (pluginResFile_ > 0)
        UseResFile(pluginResFile_);
}

void Lifecycle::addRegistration(const Registration& registration)
{
    for (auto& existing : registrations_) {
        if (existing.code == registration.code) {
            existing = registration;
            return;
        }
    }
    registrations_.push_back(registration);
}

std::optional<Registration> Lifecycle::registrationFor(UInt32 code) const
{
    for (const auto& registration : registrations_)
        if (registration.code == code)
            return registration;
    return std::nullopt;
}

XTResult Lifecycle::invoke(UInt32 code, void* record)
{
    std::optional<Registration> registration = registrationFor(code);
    if (!registration) {
        log_.misuse("invoke", "no callback registered under code " + std::to_string(code));
        return kXTCallbackFailed;
    }
    return registration->proc(record);
}

XTFuncGroupHandle Lifecycle::functionGroup(XTFunctionGroupID id) const
{
    if (options_.withheldGroups.count(id) != 0)
        return nullptr;
    if (XTFuncGroupHandle table = InterfaceGroupTable(id, options_.generation))
        return table;
    return xtensions_.group(id);
}

const xtcore_group* Lifecycle::coreTable() const { return CoreTable(options_.generation); }

static std::string HexResult(XTResult result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", result);
    return code;
}

static std::string Step(const std::string& path, const char* step, XTResult result)
{
    return path + ": " + step + " failed with " + HexResult(result);
}

bool Lifecycle::run(XTResult (*activate)(xtactivaterec*), const std::string& path,
                    std::string* error)
{
    xtactivaterec activation = {sizeof activation, coreTable()};
    XTResult result = activate(&activation);
    log_.record("activation", HexResult(result));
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
    log_.record("add-hooks", HexResult(result));
    if (result != kXTSuccess) {
        *error = Step(path, "add-hooks", result);
        return false;
    }
    xtinterfacevalues values = xtinterfacefor(options_.generation);
    setupRecord_ = {xtsetuprecsize(options_.generation),
                    values.majorVersion,
                    values.revision,
                    values.setupVersion,
                    static_cast<UInt32>(options_.generation),
                    options_.generation <= 7 ? CopyFunctionGroup : nullptr};
    result = core_.setupProc(&setupRecord_);
    log_.record("set-up", HexResult(result));
    if (result != kXTSuccess) {
        *error = Step(path, "set-up", result);
        return false;
    }
    return true;
}

}  // namespace xthost
