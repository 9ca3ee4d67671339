#include "host/ResourceSpecs.h"

#include <fstream>
#include <sstream>

namespace xthost {

void ResourceSpecs::addBundle(const std::string& identifier, std::filesystem::path resourcesFolder)
{
    bundles_[identifier] = std::move(resourcesFolder);
}

XTError ResourceSpecs::newSpec(const std::string& identifier, XTResSpecRef* out)
{
    auto it = bundles_.find(identifier);
    if (it == bundles_.end())
        return -192;  // resNotFound
    XTResSpecRef ref = next_++;
    specs_[ref].folder = it->second;
    *out = ref;
    return 0;
}

static bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

XTError ResourceSpecs::addFile(XTResSpecRef ref, const std::string& fileName)
{
    auto it = specs_.find(ref);
    if (it == specs_.end() || !IsPlainFileName(fileName))
        return paramErr;
    std::filesystem::path path = it->second.folder / fileName;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return -43;  // fnfErr
    if (path.extension() == ".strings") {
        std::stringstream text;
        text << file.rdbuf();
        StringLists lists;
        std::string error;
        if (!ParseStringLists(text.str(), &lists, &error))
            return paramErr;
        for (auto& [id, entries] : lists)
            for (auto& [index, value] : entries)
                it->second.lists[id][index] = value;
    }
    it->second.files.push_back(fileName);
    return 0;
}

std::optional<std::string> ResourceSpecs::string(XTResSpecRef ref, SInt32 list, SInt32 index) const
{
    auto spec = specs_.find(ref);
    if (spec == specs_.end())
        return std::nullopt;
    auto entries = spec->second.lists.find(list);
    if (entries == spec->second.lists.end())
        return std::nullopt;
    auto entry = entries->second.find(index);
    if (entry == entries->second.end())
        return std::nullopt;
    return entry->second;
}

std::vector<std::string> ResourceSpecs::files(XTResSpecRef ref) const
{
    auto spec = specs_.find(ref);
    return spec == specs_.end() ? std::vector<std::string>{} : spec->second.files;
}

}  // namespace xthost
