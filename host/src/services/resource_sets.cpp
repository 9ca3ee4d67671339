#include "host/ResourceSets.h"

#include <MacMemory.h>
#include <Resources.h>
#include <platform/ResourceFiles.h>

#include <fstream>
#include <sstream>

namespace xthost {

// The resource types of generation 7's classic windows and their pictures.
constexpr ResType kClassicWindowType = FOUR_CHAR_CODE("WDSC");
constexpr ResType kClassicPictureType = FOUR_CHAR_CODE("PNGf");

void ResourceSets::addBundle(const std::string& identifier, std::filesystem::path resourcesFolder)
{
    bundles_[identifier] = std::move(resourcesFolder);
}

XTError ResourceSets::newSet(const std::string& identifier, XTResSpecRef* out)
{
    auto it = bundles_.find(identifier);
    if (it == bundles_.end())
        return -192;  // resNotFound
    XTResSpecRef ref = next_++;
    sets_[ref].folder = it->second;
    *out = ref;
    return 0;
}

static bool IsPlainFileName(const std::string& name)
{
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
    for (const auto& [id, window] : added.windows)
        if (into->windows.count(id) != 0)
            return clash("window", id);
    for (const auto& [id, menu] : added.menus)
        if (into->menus.count(id) != 0)
            return clash("menu", id);
    for (const auto& [id, picture] : added.pictures)
        if (into->pictures.count(id) != 0)
            return clash("picture", id);
    into->windows.merge(added.windows);
    into->menus.merge(added.menus);
    into->pictures.merge(added.pictures);
    return true;
}

XTError ResourceSets::addFile(XTResSpecRef ref, const std::string& fileName)
{
    lastError_.clear();
    auto it = sets_.find(ref);
    if (it == sets_.end() || !IsPlainFileName(fileName))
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
        if (!ParseStringLists(text.str(), &lists, &error)) {
            lastError_ = path.string() + ": " + error;
            return paramErr;
        }
        for (auto& [id, entries] : lists)
            for (auto& [index, value] : entries)
                it->second.lists[id][index] = value;
    } else if (path.extension() == ".nib") {
        WindowDescriptions descriptions;
        if (!LoadWindowDescriptions(path, &descriptions, &lastError_) ||
            !MergeDescriptions(std::move(descriptions), path.string(), &it->second.descriptions,
                               &lastError_))
            return paramErr;
    }
    it->second.files.push_back(fileName);
    return 0;
}

const ResourceSets::ResourceSet* ResourceSets::find(XTResSpecRef ref) const
{
    auto resourceSet = sets_.find(ref);
    return resourceSet == sets_.end() ? nullptr : &resourceSet->second;
}

template <class Map>
static const typename Map::mapped_type* FindDescription(const Map& map, SInt32 id)
{
    if (id < 1 || id > 32767)
        return nullptr;
    auto it = map.find(SInt16(id));
    return it == map.end() ? nullptr : &it->second;
}

const WindowDescription* ResourceSets::window(XTResSpecRef ref, SInt32 windowID) const
{
    const ResourceSet* set = find(ref);
    return set != nullptr ? FindDescription(set->descriptions.windows, windowID) : nullptr;
}

const MenuDescription* ResourceSets::menu(XTResSpecRef ref, SInt32 menuID) const
{
    const ResourceSet* set = find(ref);
    return set != nullptr ? FindDescription(set->descriptions.menus, menuID) : nullptr;
}

// The 'PNGf' resource `pictureID` of the Resource Manager's chain, as the
// file that holds it; nullopt when there is none.
static std::optional<PictureDescription> ClassicPicture(SInt32 pictureID)
{
    if (pictureID < 1 || pictureID > 32767)
        return std::nullopt;
    Handle picture = GetResource(kClassicPictureType, ResID(pictureID));
    if (picture == nullptr)
        return std::nullopt;
    std::filesystem::path folder = macsys::ResourceFolderPath(HomeResFile(picture));
    ReleaseResource(picture);
    PictureDescription description;
    description.id = SInt16(pictureID);
    description.file = folder / ("PNGf-" + std::to_string(pictureID) + ".bin");
    return description;
}

const PictureDescription* ResourceSets::picture(XTResSpecRef ref, SInt32 pictureID) const
{
    const ResourceSet* set = find(ref);
    if (set == nullptr)
        return nullptr;
    if (!set->classic)
        return FindDescription(set->descriptions.pictures, pictureID);
    if (const PictureDescription* known = FindDescription(set->classicPictures, pictureID))
        return known;
    std::optional<PictureDescription> found = ClassicPicture(pictureID);
    if (!found)
        return nullptr;
    return &set->classicPictures.emplace(found->id, std::move(*found)).first->second;
}

XTResSpecRef ResourceSets::classicWindowSet(SInt32 windowID, std::string* error)
{
    if (windowID < 1 || windowID > 32767) {
        *error = "window " + std::to_string(windowID) + " is not a resource id";
        return 0;
    }
    if (classic_ == 0) {
        classic_ = next_++;
        sets_[classic_].classic = true;
    }
    ResourceSet& set = sets_[classic_];
    if (set.descriptions.windows.count(SInt16(windowID)) != 0)
        return classic_;
    std::string name = "'WDSC' " + std::to_string(windowID);
    Handle resource = GetResource(kClassicWindowType, ResID(windowID));
    if (resource == nullptr) {
        *error = "no classic window resource " + name + " (Resource Manager error " +
                 std::to_string(ResError()) + ")";
        return 0;
    }
    std::string text(*resource, size_t(GetHandleSize(resource)));
    std::filesystem::path file = macsys::ResourceFolderPath(HomeResFile(resource)) /
                                 ("WDSC-" + std::to_string(windowID) + ".bin");
    ReleaseResource(resource);
    WindowDescriptions described;
    if (!ParseWindowDescriptions(text, file.string(), &described, error, PictureRefs::external))
        return 0;
    if (described.windows.count(SInt16(windowID)) == 0) {
        *error = file.string() + ": describes no window " + std::to_string(windowID);
        return 0;
    }
    if (!MergeDescriptions(std::move(described), file.string(), &set.descriptions, error))
        return 0;
    return classic_;
}

std::optional<std::string> ResourceSets::string(XTResSpecRef ref, SInt32 list, SInt32 index) const
{
    auto resourceSet = sets_.find(ref);
    if (resourceSet == sets_.end())
        return std::nullopt;
    auto entries = resourceSet->second.lists.find(list);
    if (entries == resourceSet->second.lists.end())
        return std::nullopt;
    auto entry = entries->second.find(index);
    if (entry == entries->second.end())
        return std::nullopt;
    return entry->second;
}

std::vector<std::string> ResourceSets::files(XTResSpecRef ref) const
{
    auto resourceSet = sets_.find(ref);
    return resourceSet == sets_.end() ? std::vector<std::string>{} : resourceSet->second.files;
}

}  // namespace xthost
