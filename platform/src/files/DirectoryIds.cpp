#include "files/DirectoryIds.h"

#include <map>
#include <mutex>
#include <utility>

namespace macsys::files {
namespace {

struct Store {
    std::mutex mutex;
    std::map<std::pair<SInt16, SInt32>, std::string> paths;
    std::map<std::pair<SInt16, std::string>, SInt32> ids;
};

Store& store()
{
    static Store s;
    return s;
}

}  // namespace

std::optional<std::string> PathOfDirectoryId(SInt16 vRefNum, SInt32 dirID)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.paths.find({vRefNum, dirID});
    if (it == s.paths.end())
        return std::nullopt;
    return it->second;
}

std::optional<SInt32> DirectoryIdOfPath(SInt16 vRefNum, const std::string& path)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.ids.find({vRefNum, path});
    if (it == s.ids.end())
        return std::nullopt;
    return it->second;
}

bool StoreDirectoryId(SInt16 vRefNum, SInt32 dirID, const std::string& path)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto byId = s.paths.find({vRefNum, dirID});
    auto byPath = s.ids.find({vRefNum, path});
    // With id 20 stored for /a, storing 20 and /a again returns true, while 20 with /b or 21 with
    // /a returns false and changes nothing. The volume is part of both keys, so another volume may
    // reuse id 20.
    if (byId != s.paths.end() || byPath != s.ids.end())
        return byId != s.paths.end() && byId->second == path && byPath != s.ids.end() &&
               byPath->second == dirID;
    s.paths.emplace(std::make_pair(vRefNum, dirID), path);
    s.ids.emplace(std::make_pair(vRefNum, path), dirID);
    return true;
}

bool StoreDirectoryIdAlias(SInt16 vRefNum, SInt32 dirID, const std::string& path)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto byId = s.paths.find({vRefNum, dirID});
    if (byId != s.paths.end())
        return byId->second == path;
    s.paths.emplace(std::make_pair(vRefNum, dirID), path);
    s.ids.emplace(std::make_pair(vRefNum, path), dirID);  // unless it has one
    return true;
}

void ClearDirectoryIds()
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.paths.clear();
    s.ids.clear();
}

}  // namespace macsys::files
