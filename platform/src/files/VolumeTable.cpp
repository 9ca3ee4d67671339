/*
 * Builds the list of volumes from the mounted folders and answers lookups by path, number or name.
 * The lookups share one table behind a mutex, and each calls refresh first, which rebuilds the
 * list when it is too old. A lookup by number or name that finds nothing forces a rebuild and
 * tries once more, so a new mount is seen at once. Results are copies, because a rebuild replaces
 * the vector.
 */
#include "files/VolumeTable.h"

#include "files/HFSNames.h"
#include "files/PosixCalls.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <sstream>

namespace macsys::files {
namespace {

constexpr auto kMaxAge = std::chrono::seconds(3);

struct Table {
    std::mutex mutex;
    std::vector<Volume> volumes;  // sorted by mount point
    // A steady clock, so that setting the system time can't make the table look fresh or stale.
    std::chrono::steady_clock::time_point loaded{};
    bool valid = false;
};

Table& table()
{
    static Table t;
    return t;
}

// mountinfo writes space, tab, newline and backslash as \ooo.
std::string unescapeMountPoint(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Needs three octal digits after the backslash; anything else is copied as it is. "\040"
        // gives 0*64 + 4*8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + long(i) + 1, field.begin() + long(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::set<std::string> mountedFolders()
{
    // The root is present even when mountinfo can't be read. The set also merges repeated mounts
    // on one folder and yields paths in sorted order, on which numbering and naming depend.
    std::set<std::string> folders{"/"};
    std::string text;
    if (sysReadWholeFile("/proc/self/mountinfo", &text) < 0)
        return folders;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options ...
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        // Splitting at whitespace works because spaces inside a mount point are still escaped
        // here; unescaping has to come afterwards.
        if (!(fields >> id >> parent >> device >> root >> mountPoint))
            continue;
        std::string path = unescapeMountPoint(mountPoint);
        FileStatus status;
        // Also leaves out mount points that can't be examined, such as those the process has no
        // access to.
        if (path.empty() || path[0] != '/' || sysStatPath(path.c_str(), &status) < 0 ||
            !status.isDirectory)
            continue;
        folders.insert(path);
    }
    return folders;
}

// Volume numbers are derived from this value, so changing it would renumber volumes that stored
// FSSpecs refer to.
uint32_t hashOf(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

std::string lastComponent(const std::string& path)
{
    size_t slash = path.rfind('/');
    return path.substr(slash + 1);
}

std::vector<Volume> buildVolumes()
{
    // The range fits in SInt16 and stays clear of the root's -100.
    constexpr int kFirst = 101, kCount = 32000;  // numbers -101 ... -32100
    std::vector<Volume> volumes;
    std::set<SInt16> numbers{kRootVRefNum};
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return s;
    };
    for (const std::string& folder : mountedFolders()) {
        Volume v;
        v.mountPoint = folder;
        if (folder == "/") {
            v.vRefNum = kRootVRefNum;
            v.name = kRootVolumeName;
        } else {
            // Slot 0 becomes -101 and slot 31999 becomes -32100, after which the search wraps to
            // slot 0. On a collision the path that sorts first keeps the number.
            int slot = int(hashOf(folder) % kCount);
            while (numbers.count(SInt16(-(kFirst + slot))))
                slot = (slot + 1) % kCount;
            v.vRefNum = SInt16(-(kFirst + slot));
            v.name = HFSNameFromPosixName(lastComponent(folder));
        }
        numbers.insert(v.vRefNum);
        volumes.push_back(std::move(v));
    }
    // The root keeps its name; the others are numbered in path order.
    std::set<std::string> taken{lower(kRootVolumeName)};
    for (Volume& v : volumes) {
        if (v.vRefNum == kRootVRefNum)
            continue;
        std::string base = v.name;
        // Names are compared in lower case because VolumeByName ignores case. "/a/usb" and
        // "/b/USB" become "usb" and "USB 2"; the suffix is always added to the base name, so a
        // third is "3" and not "2 3".
        for (int n = 2; taken.count(lower(v.name)); ++n)
            v.name = base + " " + std::to_string(n);
        taken.insert(lower(v.name));
    }
    return volumes;
}

// The caller must hold the table's mutex. It stays locked during the rebuild, so other threads
// wait for the new list instead of building their own.
void refresh(Table& t, bool force)
{
    // Taken before the build, so the time spent reading mounts counts towards the table's age.
    auto now = std::chrono::steady_clock::now();
    if (t.valid && !force && now - t.loaded < kMaxAge)
        return;
    t.volumes = buildVolumes();
    t.loaded = now;
    t.valid = true;
}

bool sameNameIgnoringASCIICase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

template <typename Match>
std::optional<Volume> find(Match match)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    // The first pass accepts a table that is recent enough, the second always rebuilds. An unknown
    // name or number therefore costs a full read of the mounts each time.
    for (bool force : {false, true}) {
        refresh(t, force);
        for (const Volume& v : t.volumes)
            if (match(v))
                return v;
    }
    return std::nullopt;
}

}  // namespace

Volume VolumeOfPath(const std::string& canonicalPath)
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    refresh(t, false);
    const Volume* best = nullptr;
    for (const Volume& v : t.volumes) {
        const std::string& m = v.mountPoint;
        // The slash after the prefix matters: "/mnt/usb" contains "/mnt/usb/x" but not
        // "/mnt/usb2/x".
        bool contains =
            m == "/" || canonicalPath == m ||
            (canonicalPath.size() > m.size() && canonicalPath.compare(0, m.size(), m) == 0 &&
             canonicalPath[m.size()] == '/');
        // With nested mounts several volumes contain the path; the longest mount point is the
        // deepest.
        if (contains && (!best || m.size() > best->mountPoint.size()))
            best = &v;
    }
    return best ? *best : Volume{kRootVRefNum, "/", kRootVolumeName};
}

std::optional<Volume> VolumeByRefNum(SInt16 vRefNum)
{
    return find([&](const Volume& v) { return v.vRefNum == vRefNum; });
}

std::optional<Volume> VolumeByName(std::string_view hfsName)
{
    return find([&](const Volume& v) { return sameNameIgnoringASCIICase(v.name, hfsName); });
}

std::vector<Volume> AllVolumes()
{
    Table& t = table();
    std::lock_guard lock(t.mutex);
    refresh(t, false);
    return t.volumes;
}

}  // namespace macsys::files
