#include "files/FolderIdentity.h"

#include "files/PosixCalls.h"

#include <dirent.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

namespace macsys::files {
namespace {

constexpr uint32_t kIdSpan = 0x7FFFFFFFu - uint32_t(kFirstFolderId);
// A walk visits at most this many folders; what it found is kept this long.
constexpr size_t kWalkBound = 200000;
constexpr auto kWalkKept = std::chrono::seconds(30);

uint32_t hashOf(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// File systems whose inode numbers belong to a folder for its whole life.
// FAT, network and FUSE file systems and overlays may number a folder anew
// at each mount, so their folders get path ids.
bool keepsInodeNumbers(const char* path)
{
    struct statfs fs {};
    if (statfs(path, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case 0x3153464aul:  // JFS
    case 0x2fc12fc1ul:  // ZFS
    case 0xca451a4eul:  // bcachefs
        return true;
    default: return false;
    }
}

std::optional<SInt32> idOfInode(uint64_t inode)
{
    if (inode < uint64_t(kFirstFolderId) || inode > 0x7FFFFFFFu)
        return std::nullopt;
    return SInt32(inode);
}

std::string joined(const std::string& folder, const char* name)
{
    // Appended piece by piece: GCC 12 takes `const char* + std::string&&`
    // for an overlapping copy (-Wrestrict) in an optimised build.
    std::string path = folder == "/" ? std::string() : folder;
    path += '/';
    path += name;
    return path;
}

// The folders a walk found, by the ids they can have.
struct WalkIndex {
    std::mutex mutex;
    SInt16 vRefNum = 0;
    std::chrono::steady_clock::time_point made{};
    bool valid = false;
    std::set<SInt32> notFound;  // by walks that went on to their end or bound
    std::unordered_map<SInt32, std::string> byStableId;
    std::unordered_map<SInt32, std::string> byPathId;
};

WalkIndex& walkIndex()
{
    static WalkIndex index;
    return index;
}

// Where a folder named in an FSSpec is most likely kept, walked before the
// rest of the volume: the home, the applications folders of the XDG data
// folders, the program folders of PATH, and the temporary folder.
std::vector<std::string> likelyPlaces()
{
    std::vector<std::string> places;
    auto add = [&](std::string path) {
        if (!path.empty() && path[0] == '/')
            places.push_back(std::move(path));
    };
    auto addList = [&](const char* list, const char* suffix) {
        std::string text = list;
        size_t begin = 0;
        for (;;) {
            size_t end = text.find(':', begin);
            add(text.substr(begin, end == std::string::npos ? end : end - begin) + suffix);
            if (end == std::string::npos)
                break;
            begin = end + 1;
        }
    };
    const char* home = std::getenv("HOME");
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        add(std::string(data) + "/applications");
    else if (home && home[0] == '/')
        add(std::string(home) + "/.local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    addList(dataDirs && dataDirs[0] ? dataDirs : "/usr/local/share:/usr/share", "/applications");
    if (const char* path = std::getenv("PATH"))
        addList(path, "");
    add("/opt");
    if (home)
        add(home);
    const char* tmp = std::getenv("TMPDIR");
    add(tmp && tmp[0] == '/' ? tmp : "/tmp");
    return places;
}

// Walks the folders of `volume`, the likely places first, indexing each
// folder by its ids; stops early once `dirID` is found, and then says so.
bool walk(const Volume& volume, SInt32 dirID, WalkIndex& index)
{
    std::set<std::string> otherMounts;
    for (const Volume& other : AllVolumes())
        if (other.mountPoint != volume.mountPoint)
            otherMounts.insert(other.mountPoint);
    std::vector<std::string> roots = likelyPlaces();
    roots.push_back(volume.mountPoint);

    std::set<uint64_t> seen;  // inode numbers: the volume is one file system
    size_t visited = 0;
    bool found = false;
    for (const std::string& root : roots) {
        if (found || visited >= kWalkBound)
            break;
        std::string canonical;
        FileStatus status;
        if (sysRealPath(root.c_str(), &canonical) < 0 ||
            VolumeOfPath(canonical).vRefNum != volume.vRefNum ||
            sysStatPath(canonical.c_str(), &status) < 0 || !status.isDirectory ||
            seen.count(status.inode))
            continue;
        const bool stable = keepsInodeNumbers(canonical.c_str());
        std::deque<std::pair<std::string, uint64_t>> queue{{canonical, status.inode}};
        seen.insert(status.inode);
        while (!queue.empty() && visited < kWalkBound) {
            auto [folder, inode] = std::move(queue.front());
            queue.pop_front();
            ++visited;
            if (stable)
                if (auto id = idOfInode(inode))
                    index.byStableId.emplace(*id, folder);
            const SInt32 pathId = PathFolderId(folder);
            index.byPathId.emplace(pathId, folder);
            if (pathId == dirID || (stable && idOfInode(inode) == dirID))
                found = true;
            DIR* dir = opendir(folder.c_str());
            if (dir == nullptr)
                continue;
            while (const dirent* entry = readdir(dir)) {
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                bool isFolder = entry->d_type == DT_DIR;
                if (entry->d_type == DT_UNKNOWN) {
                    struct stat info {};
                    isFolder =
                        lstat(joined(folder, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
                }
                if (!isFolder || !seen.insert(entry->d_ino).second)
                    continue;
                std::string child = joined(folder, name);
                if (!otherMounts.count(child))
                    queue.emplace_back(std::move(child), entry->d_ino);
            }
            closedir(dir);
            if (found)
                break;
        }
    }
    return found;
}

}  // namespace

std::optional<SInt32> StableFolderId(const std::string& folder)
{
    FileStatus status;
    if (sysStatPath(folder.c_str(), &status) < 0 || !status.isDirectory ||
        !keepsInodeNumbers(folder.c_str()))
        return std::nullopt;
    return idOfInode(status.inode);
}

SInt32 PathFolderId(const std::string& folder)
{
    return SInt32(uint32_t(kFirstFolderId) + hashOf(folder) % kIdSpan);
}

std::optional<std::string> FindFolderOfId(const Volume& volume, SInt32 dirID)
{
    WalkIndex& index = walkIndex();
    std::lock_guard lock(index.mutex);
    // What was found where is checked again: the walk may be old.
    auto lookUp = [&]() -> std::optional<std::string> {
        if (auto it = index.byStableId.find(dirID); it != index.byStableId.end())
            if (StableFolderId(it->second) == dirID)
                return it->second;
        if (auto it = index.byPathId.find(dirID); it != index.byPathId.end()) {
            FileStatus status;
            if (sysStatPath(it->second.c_str(), &status) == 0 && status.isDirectory)
                return it->second;
        }
        return std::nullopt;
    };
    const auto now = std::chrono::steady_clock::now();
    const bool fresh =
        index.valid && index.vRefNum == volume.vRefNum && now - index.made < kWalkKept;
    if (fresh) {
        if (auto folder = lookUp())
            return folder;
        if (index.notFound.count(dirID))
            return std::nullopt;  // a whole walk did not find it a moment ago
    } else {
        index.notFound.clear();
    }
    index.byStableId.clear();
    index.byPathId.clear();
    index.vRefNum = volume.vRefNum;
    index.made = now;
    index.valid = true;
    if (!walk(volume, dirID, index))
        index.notFound.insert(dirID);
    return lookUp();
}

void ForgetFolderWalk()
{
    WalkIndex& index = walkIndex();
    std::lock_guard lock(index.mutex);
    index.valid = false;
    index.notFound.clear();
    index.byStableId.clear();
    index.byPathId.clear();
}

}  // namespace macsys::files
