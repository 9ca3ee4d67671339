#include "desktop/change_watch.h"
#include "files/PosixCalls.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace macsys {
namespace {

// A folder's entries made, removed or renamed.
constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The watched object itself written, its attributes changed, moved or removed.
constexpr uint32_t kSelfEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
// The watch no longer tells anything of the object it was made for.
constexpr uint32_t kGoneEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;
// As many links as the kernel follows in one path (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

// File systems that other machines (or a user-space server) change without
// this kernel seeing it, so inotify would keep quiet about their changes.
bool IsRemoteFileSystem(unsigned long type)
{
    switch (type) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE
    case 0x01021997:  // 9P
    case 0x00C36400:  // Ceph
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x73757245:  // Coda
    case 0x7461636F:  // OCFS2
    case 0x01161970:  // GFS2
        return true;
    default: return false;
    }
}

std::atomic<bool> gForked{false};

void NoteFork() { gForked.store(true); }

std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string ParentOf(const std::string& folder)
{
    const size_t slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// Puts the components of `path` in front of `rest`.
void PrependComponents(const std::string& path, std::deque<std::string>* rest)
{
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    rest->insert(rest->begin(), parts.begin(), parts.end());
}

bool ReadLink(const std::string& path, std::string* target)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (size_t(n) < buffer.size()) {
            buffer.resize(size_t(n));
            *target = std::move(buffer);
            return !target->empty();
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

struct ChangeWatch::Impl {
    struct Watch {
        long holders = 0;
        bool alive = true;
        uint64_t whole = 1;  // moves on when everything the watch told is outdated
        uint64_t self = 0;   // the object itself (a folder: also its entries)
        std::unordered_map<std::string, uint64_t> names;
        std::string path;     // the path it was added for
        uint32_t events = 0;  // the events asked for so far
    };

    std::mutex mutex;
    int fd = -1;
    bool unavailable = false;
    uint64_t epoch = 1;
    uint64_t changes = 0;
    uint64_t drainedInLook = 0;  // the look (files::CurrentLook) the events were last read in
    std::unordered_map<int, Watch> watches;
    // The live watches by the path they were added for: every path followed
    // resolves from "/" through the same few folders, each watched once
    // rather than asked for again. A path whose object was replaced since is
    // still watched on the old one until the events of the replacement are
    // read, which outdate every mark on it.
    std::unordered_map<std::string, int> watchOfPath;

    // A child of fork shares the parent's instance, and what one reads the
    // other never sees: the child starts an instance of its own, and every
    // mark it inherited is outdated.
    void Ready()
    {
        if (gForked.exchange(false)) {
            if (fd >= 0)
                close(fd);
            fd = -1;
            unavailable = false;
            watches.clear();
            watchOfPath.clear();
            ++epoch;
            ++changes;
            drainedInLook = 0;
        }
        if (fd < 0 && !unavailable) {
            fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
            unavailable = fd < 0;
        }
    }

    void Outdate(Watch* watch)
    {
        ++watch->whole;
        ++changes;
    }

    void Take(const inotify_event& event)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            for (auto& [wd, watch] : watches)
                Outdate(&watch);
            watchOfPath.clear();  // what moved is not known
            return;
        }
        auto found = watches.find(event.wd);
        if (found == watches.end())
            return;
        Watch& watch = found->second;
        if (event.len == 0 || event.name[0] == '\0') {
            if (event.mask & kGoneEvents) {
                Outdate(&watch);
                // Moved or deleted, it no longer stands for its path, nor
                // do its watched entries for theirs.
                UnmapBeneath(watch.path);
                if (event.mask & (IN_IGNORED | IN_UNMOUNT))
                    watch.alive = false;
            } else {
                ++watch.self;
                ++changes;
            }
            return;
        }
        // An event of an entry: what the folder's times tell. Events of the
        // entries' contents are the entries' own watches' concern.
        if ((event.mask & kEntryEvents) == 0)
            return;
        // The name leads to another object now, or to none.
        UnmapBeneath(Join(watch.path, event.name));
        ++watch.self;
        auto name = watch.names.find(event.name);
        if (name != watch.names.end())
            ++name->second;
        ++changes;
    }

    void Drain()
    {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                Take(*event);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    // The watch `wd` no longer stands for the path it was added for.
    void Unmap(int wd, const Watch& watch)
    {
        if (auto known = watchOfPath.find(watch.path);
            known != watchOfPath.end() && known->second == wd)
            watchOfPath.erase(known);
    }

    // Paths at `path` and beneath it may resolve to other objects now: their
    // watches are asked for again. Rare (a folder on a followed path renamed,
    // an entry made or removed), so a walk over every path does.
    void UnmapBeneath(const std::string& path)
    {
        if (path.empty())
            return;
        std::erase_if(watchOfPath, [&](const auto& known) {
            const std::string& other = known.first;
            return other.compare(0, path.size(), path) == 0 &&
                   (other.size() == path.size() || other[path.size()] == '/' || path == "/");
        });
    }

    int Add(const std::string& path, uint32_t events)
    {
        // The path's watch serves while it stands and covers the events; one
        // the kernel has dropped is asked for again.
        if (auto known = watchOfPath.find(path); known != watchOfPath.end()) {
            auto watch = watches.find(known->second);
            if (watch != watches.end() && watch->second.alive &&
                (watch->second.events & events) == events)
                return known->second;
        }
        struct statfs system {};
        if (statfs(path.c_str(), &system) != 0 || IsRemoteFileSystem(system.f_type))
            return -1;
        const int wd = inotify_add_watch(fd, path.c_str(), events | IN_MASK_ADD | IN_DONT_FOLLOW);
        if (wd < 0)
            return -1;
        Watch& watch = watches[wd];
        if (!watch.alive) {
            watch.alive = true;
            watch.events = 0;
            Outdate(&watch);
        }
        // A watch added anew for another path (the object reached another
        // way) is known by the later path.
        if (watch.path != path) {
            Unmap(wd, watch);
            watch.path = path;
        }
        watch.events |= events;
        watchOfPath[path] = wd;
        return wd;
    }

    int AddFolder(const std::string& path)
    {
        return Add(path, kEntryEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    }

    ChangeMark Mark(int wd, const std::string& name)
    {
        Watch& watch = watches[wd];
        ++watch.holders;
        ChangeMark mark{wd, name, watch.whole, 0, epoch};
        mark.part = name.empty() ? watch.self : watch.names[name];
        return mark;
    }

    void Release(const ChangeMark& mark)
    {
        if (mark.epoch != epoch)
            return;
        auto found = watches.find(mark.watch);
        if (found == watches.end() || --found->second.holders > 0)
            return;
        if (found->second.alive)
            inotify_rm_watch(fd, mark.watch);
        Unmap(mark.watch, found->second);
        watches.erase(found);
    }

    bool Outdated(const ChangeMark& mark) const
    {
        if (mark.epoch != epoch)
            return true;
        auto found = watches.find(mark.watch);
        if (found == watches.end() || found->second.whole != mark.whole)
            return true;
        const Watch& watch = found->second;
        if (mark.name.empty())
            return watch.self != mark.part;
        auto name = watch.names.find(mark.name);
        return name == watch.names.end() || name->second != mark.part;
    }

    // The marks of every step of resolving `path`, as the kernel resolves
    // it; false when a step cannot be watched.
    bool Follow(const std::string& path, std::vector<ChangeMark>* marks)
    {
        std::string folder = "/";
        int folderWatch = AddFolder(folder);
        if (folderWatch < 0)
            return false;
        std::deque<std::string> rest;
        PrependComponents(path, &rest);
        int links = 0;
        while (!rest.empty()) {
            const std::string name = rest.front();
            rest.pop_front();
            if (name == ".")
                continue;
            if (name == "..") {
                folder = ParentOf(folder);
                if ((folderWatch = AddFolder(folder)) < 0)
                    return false;
                continue;
            }
            marks->push_back(Mark(folderWatch, name));
            const std::string next = Join(folder, name);
            struct stat info {};
            if (lstat(next.c_str(), &info) != 0)
                return errno == ENOENT ||
                       errno == ENOTDIR;  // resolves no further: its making is marked
            if (S_ISLNK(info.st_mode)) {
                std::string target;
                if (++links > kMaxLinks || !ReadLink(next, &target))
                    return false;
                PrependComponents(target, &rest);
                if (target[0] == '/') {
                    folder.assign(1, '/');
                    if ((folderWatch = AddFolder(folder)) < 0)
                        return false;
                }
                continue;
            }
            if (!rest.empty()) {
                if (!S_ISDIR(info.st_mode))
                    return true;  // resolves no further, as for a missing component
                folder = next;
                if ((folderWatch = AddFolder(folder)) < 0)
                    return false;
                continue;
            }
            const int self = Add(next, kSelfEvents | (S_ISDIR(info.st_mode) ? kEntryEvents : 0));
            if (self < 0)
                return false;
            marks->push_back(Mark(self, ""));
            return true;
        }
        // The path names a folder reached through "." or "..".
        const int self = Add(folder, kSelfEvents | kEntryEvents);
        if (self < 0)
            return false;
        marks->push_back(Mark(self, ""));
        return true;
    }
};

ChangeWatch& ChangeWatch::Process()
{
    static ChangeWatch* process = [] {
        auto* watch = new ChangeWatch;  // never destroyed: kept readings may outlive statics
        watch->impl_ = new Impl;
        pthread_atfork(nullptr, nullptr, &NoteFork);
        return watch;
    }();
    return *process;
}

bool ChangeWatch::Follow(const std::string& path, std::vector<ChangeMark>* marks)
{
    if (path.empty() || path[0] != '/')
        return false;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->Ready();
    if (impl_->fd < 0)
        return false;
    impl_->Drain();
    std::vector<ChangeMark> found;
    if (!impl_->Follow(path, &found)) {
        for (const ChangeMark& mark : found)
            impl_->Release(mark);
        return false;
    }
    marks->insert(marks->end(), found.begin(), found.end());
    return true;
}

void ChangeWatch::Release(const std::vector<ChangeMark>& marks)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->Ready();
    for (const ChangeMark& mark : marks)
        impl_->Release(mark);
}

bool ChangeWatch::Changed(const std::vector<ChangeMark>& marks, uint64_t* seen)
{
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->Ready();
    // Within one look at a file (a ResolvedPathScope) the events are read
    // once: what changes meanwhile is seen at the next look, as the File
    // Manager's statuses are.
    const uint64_t look = files::CurrentLook();
    if (impl_->fd >= 0 && (look == 0 || look != impl_->drainedInLook)) {
        impl_->Drain();
        impl_->drainedInLook = look;
    }
    if (*seen == impl_->changes)
        return false;
    for (const ChangeMark& mark : marks) {
        if (impl_->Outdated(mark))
            return true;
    }
    *seen = impl_->changes;
    return false;
}

}  // namespace macsys
