/*
 * Keeps numbered sets of resources, each tied to the folder of a registered bundle, and looks up
 * windows, menus, pictures and strings in them by id. A caller registers a folder under an
 * identifier, asks for a new spec, which copies that folder into an empty set, and then adds files
 * to the set by name. A .strings file fills the string lists, a .nib file the descriptions. The
 * lookups take the spec number and answer null or an empty value when the spec or the id is
 * unknown.
 */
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
    // The set takes its own copy of the folder, so registering the identifier again changes only
    // the specs made afterwards.
    specs_[ref].folder = it->second;
    *out = ref;
    return 0;
}

static bool IsPlainFileName(const std::string& name)
{
    // A slash could lead the joined path out of the set's folder: "Main.nib" passes, "../Main.nib"
    // does not.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Adds the descriptions of one more file; an id given by an earlier file
// of the same set is a fault.
static bool MergeDescriptions(WindowDescriptions&& added, const std::string& fileName,
                              WindowDescriptions* into, std::string* error)
{
    auto clash = [&](const char* what, SInt16 id) {
        *error = fileName + ": " + what + " " + std::to_string(id) +
                 " is already described by another file of the bundle";
        return false;
    };
    // All three kinds are checked before anything moves, so a clash leaves the set as it was.
    for (const auto& [id, window] : added.windows)
        if (into->windows.count(id) != 0)
            return clash("window", id);
    for (const auto& [id, menu] : added.menus)
        if (into->menus.count(id) != 0)
            return clash("menu", id);
    for (const auto& [id, picture] : added.pictures)
        if (into->pictures.count(id) != 0)
            return clash("picture", id);
    // merge leaves an entry whose key is already taken behind in the source without a word, which
    // is why the clashes are looked for first.
    into->windows.merge(added.windows);
    into->menus.merge(added.menus);
    into->pictures.merge(added.pictures);
    return true;
}

XTError ResourceSpecs::addFile(XTResSpecRef ref, const std::string& fileName)
{
    // Cleared first so that the text belongs to this call; a bad spec, a bad name or a missing
    // file leaves it empty.
    lastError_.clear();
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
        // Parsing goes into a local list, so a file with a fault adds none of its strings.
        if (!ParseStringLists(text.str(), &lists, &error)) {
            lastError_ = path.string() + ": " + error;
            return paramErr;
        }
        // A later file wins here: if list 3 already has an index 1, its value is replaced.
        // Descriptions differ, as a repeated id is refused.
        for (auto& [id, entries] : lists)
            for (auto& [index, value] : entries)
                it->second.lists[id][index] = value;
    } else if (path.extension() == ".nib") {
        WindowDescriptions descriptions;
        if (!LoadWindowDescriptions(path, &descriptions, &lastError_) ||
            !MergeDescriptions(std::move(descriptions), path.string(),
                               &it->second.descriptions, &lastError_))
            return paramErr;
    }
    it->second.files.push_back(fileName);
    return 0;
}

const ResourceSpecs::ResourceSet* ResourceSpecs::find(XTResSpecRef ref) const
{
    auto spec = specs_.find(ref);
    return spec == specs_.end() ? nullptr : &spec->second;
}

template <class Map>
static const typename Map::mapped_type* FindDescription(const Map& map, SInt32 id)
{
    // The range is checked before the id is narrowed to 16 bits; otherwise 65537 would become 1
    // and find the wrong entry.
    if (id < 1 || id > 32767)
        return nullptr;
    auto it = map.find(SInt16(id));
    return it == map.end() ? nullptr : &it->second;
}

const WindowDescription* ResourceSpecs::window(XTResSpecRef ref, SInt32 windowID) const
{
    const ResourceSet* set = find(ref);
    return set != nullptr ? FindDescription(set->descriptions.windows, windowID) : nullptr;
}

const MenuDescription* ResourceSpecs::menu(XTResSpecRef ref, SInt32 menuID) const
{
    const ResourceSet* set = find(ref);
    return set != nullptr ? FindDescription(set->descriptions.menus, menuID) : nullptr;
}

const PictureDescription* ResourceSpecs::picture(XTResSpecRef ref, SInt32 pictureID) const
{
    const ResourceSet* set = find(ref);
    return set != nullptr ? FindDescription(set->descriptions.pictures, pictureID) : nullptr;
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
