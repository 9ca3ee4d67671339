/*
 * Numbers paths by their position in a vector, while a map from path to number finds repeats; one
 * mutex keeps the two in step.
 */
#include "files/PathStore.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace macsys::files {
namespace {

struct Store {
    std::mutex mutex;
    std::vector<std::string> paths{std::string()};  // slot 0 unused
    std::unordered_map<std::string, uint32_t> ids;
};

Store& store()
{
    static Store s;
    return s;
}

}  // namespace

uint32_t InternPath(const std::string& path)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    // The current size is the index the path is about to get, so the first is 1.
    auto [it, added] = s.ids.try_emplace(path, uint32_t(s.paths.size()));
    if (added)
        s.paths.push_back(path);
    return it->second;
}

std::optional<std::string> PathOfId(uint32_t id)
{
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (id == 0 || id >= s.paths.size())
        return std::nullopt;
    // Returned as a copy, because a later push_back may move the strings.
    return s.paths[id];
}

}  // namespace macsys::files
