// The plug-in's life cycle in the host: its module, the callbacks it
// registered, the core table's state, the set-up record it keeps, and the
// other XTensions loaded beside it, whose function groups the host offers
// with its own.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "XTGroups.h"
#include "host/CallLog.h"
#include "host/HostOptions.h"
#include "host/PluginModule.h"
#include "host/XTensionRegistry.h"

namespace xthost {

// A callback the plug-in registered.
struct Registration {
    UInt32 code;
    xtcallbackproc proc;
    UInt32 kind;
    UInt32 option;
};

class Lifecycle {
public:
    Lifecycle(const HostOptions& options, CallLog& log) : options_(options), log_(log) {}
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // Loads the module at `path`; false with `error` naming the file and the
    // step that failed.
    bool openModule(const std::filesystem::path& path, std::string* error);
    // The loaded module; null for a plug-in linked into the program.
    const PluginModule* plugin() const { return plugin_.get(); }
    // Opens the plug-in's resource file in its bundle's Resources `folder`
    // and makes it the current one, as opening a resource file does on the
    // Mac OS, so that its resources are found from then on.
    void openResources(const std::filesystem::path& folder);
    // The Resource Manager reference of the plug-in's own resource file; -1
    // when it has none.
    SInt16 pluginResFile() const { return pluginResFile_; }

    // Runs activation, add-hooks and set-up in that order; false with `error`
    // naming `name` and the step that failed.
    bool run(XTResult (*activate)(xtactivaterec*), const std::string& name, std::string* error);

    // Calls the callback registered under `code`; kXTCallbackFailed and a
    // misuse entry when there is none.
    XTResult invoke(UInt32 code, void* record);
    const std::vector<Registration>& registrations() const { return registrations_; }
    std::optional<Registration> registrationFor(UInt32 code) const;
    // A registration under a code already registered replaces it.
    void addRegistration(const Registration& registration);

    // The host's side of the core table (used by core_group.cpp).
    struct CoreState {
        UInt32 defaultOption = 0;
        xtcallbackproc setupProc = nullptr;
        xtcallbackproc addHooksProc = nullptr;
        UInt32 nextCallbackCode = 0x10000;
    };
    CoreState& core() { return core_; }

    XTensionRegistry& xtensions() { return xtensions_; }
    // The table of group `id`, or null when the host does not offer it.
    XTFuncGroupHandle functionGroup(XTFunctionGroupID id) const;
    // The core table the activation record carries, as this host's
    // generation offers it.
    const xtcore_group* coreTable() const;

private:
    const HostOptions& options_;
    CallLog& log_;
    XTensionRegistry xtensions_;
    CoreState core_;
    std::vector<Registration> registrations_;
    std::unique_ptr<PluginModule> plugin_;
    SInt16 pluginResFile_ = -1;
    xtsetuprec setupRecord_ = {};  // lives as long as the plug-in keeps it
};

}  // namespace xthost
