#include "host/PluginModule.h"

#include <dlfcn.h>

#include <fstream>

#include "XTTypes.h"
#include "host/ModuleArchitecture.h"

namespace xthost {

std::string ReadBundleIdentifier(const std::filesystem::path& bundleFolder)
{
    std::ifstream file(bundleFolder / "BundleName");
    std::string name;
    if (!file || !std::getline(file, name) || name.empty())
        return {};
    return std::string(kXTBundleIdentifierPrefix) + name;
}

int ReadBundleGeneration(const std::filesystem::path& bundleFolder)
{
    std::ifstream file(bundleFolder / "HostGeneration");
    std::string text;
    if (!file || !std::getline(file, text))
        return 0;
    return text == "7" || text == "8" || text == "9" ? text[0] - '0' : 0;
}

std::unique_ptr<PluginModule> PluginModule::open(const std::filesystem::path& path,
                                                 std::string* error)
{
    // A bundle may hold a module for each of several architectures.
    std::optional<std::filesystem::path> own = SelectModuleForHost(path, error);
    if (!own)
        return nullptr;
    std::unique_ptr<PluginModule> module(new PluginModule);
    module->path_ = std::filesystem::absolute(*own);
    // The loader maps the module's segments as its headers give them: a file
    // cut short would be a bus error at the first touch of a page past its
    // end, so it is refused before.
    if (const std::string why = WhyModuleIsCutShort(module->path_); !why.empty()) {
        *error = own->string() + ": cannot load the module: it is cut short: " + why;
        return nullptr;
    }
    // RTLD_LOCAL: a plug-in's symbols never satisfy another module's.
    module->handle_ = dlopen(module->path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->handle_ == nullptr) {
        *error = own->string() + ": cannot load the module: " + dlerror();
        return nullptr;
    }
    void* entry = dlsym(module->handle_, "XTActivateCallback");
    if (entry == nullptr) {
        *error = own->string() + ": the module does not export XTActivateCallback";
        return nullptr;
    }
    module->activate_ = reinterpret_cast<XTResult (*)(xtactivaterec*)>(entry);
    module->identifier_ = ReadBundleIdentifier(module->path_.parent_path());
    return module;
}

PluginModule::~PluginModule()
{
    if (handle_ != nullptr)
        dlclose(handle_);
}

}  // namespace xthost
