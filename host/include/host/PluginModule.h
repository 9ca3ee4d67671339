// A plug-in module loaded with dlopen, and the bundle folder around it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "XTRecords.h"

namespace xthost {

// The identifier of the bundle in `bundleFolder`: the host's prefix and the
// bundle's name (its BundleName file); empty when the folder has none.
std::string ReadBundleIdentifier(const std::filesystem::path& bundleFolder);
// The host generation the bundle in `bundleFolder` was built for (its
// HostGeneration file: 7, 8 or 9); 0 when it has none or it says otherwise.
int ReadBundleGeneration(const std::filesystem::path& bundleFolder);

class PluginModule {
public:
    // Loads the module of the host's own architecture among `path` and the
    // modules beside it named after it (ZorvanePro40.ppc), and finds
    // XTActivateCallback. Null with `error` naming the file and the step that
    // failed, or each module found and its architecture when none is the
    // host's.
    static std::unique_ptr<PluginModule> open(const std::filesystem::path& path,
                                              std::string* error);
    ~PluginModule();

    XTResult activate(xtactivaterec* record) const { return activate_(record); }
    const std::filesystem::path& path() const { return path_; }
    // The bundle's identifier: the host's prefix and the bundle's name (its
    // BundleName file); empty when the module has no bundle around it.
    const std::string& bundleIdentifier() const { return identifier_; }
    std::filesystem::path resourcesFolder() const { return path_.parent_path() / "Resources"; }

private:
    PluginModule() = default;
    void* handle_ = nullptr;
    XTResult (*activate_)(xtactivaterec*) = nullptr;
    std::filesystem::path path_;
    std::string identifier_;
};

}  // namespace xthost
