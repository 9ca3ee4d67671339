#include "files/ForkTable.h"

#include <platform/FaultInjection.h>
#include <platform/FileTimes.h>

#include <deque>
#include <mutex>
#include <unordered_map>

namespace macsys::files {
namespace {

struct Table {
    std::recursive_mutex mutex;
    std::unordered_map<FSIORefNum, Fork> forks;
    FSIORefNum next = 1;
    std::deque<std::shared_ptr<OpenFile>> kept;  // closed, unchanged files' caches
};

Table& table()
{
    static Table t;
    return t;
}

constexpr size_t kKeptFiles = 8;

bool sameTimes(const FileStatus& a, const FileStatus& b)
{
    // The change time counts too, because a program can set the modification time back to its old
    // value.
    return a.size == b.size && a.mtimeSec == b.mtimeSec && a.mtimeNsec == b.mtimeNsec &&
           a.ctimeSec == b.ctimeSec && a.ctimeNsec == b.ctimeNsec;
}

// The cache was filled well after the file's last change, so any later change
// shows as a different change time.
bool notRacy(const OpenFile& f)
{
    return Nanoseconds(f.firstFill) -
               Nanoseconds(f.statusAtOpen.ctimeSec, f.statusAtOpen.ctimeNsec) >
           kUnsettledNanoseconds;
}

void keep(std::shared_ptr<OpenFile> file)
{
    Table& t = table();
    // An older state of the same object gives way, so each object is kept once; the front is the
    // oldest and goes when a ninth arrives.
    for (auto it = t.kept.begin(); it != t.kept.end(); ++it)
        if (SameObject((*it)->identity, file->identity)) {
            t.kept.erase(it);
            break;
        }
    t.kept.push_back(std::move(file));
    if (t.kept.size() > kKeptFiles)
        t.kept.pop_front();
}

}  // namespace

ForkLock::ForkLock() { table().mutex.lock(); }
ForkLock::~ForkLock() { table().mutex.unlock(); }

Fork* FindFork(FSIORefNum refNum)
{
    auto& forks = table().forks;
    auto it = forks.find(refNum);
    return it == forks.end() ? nullptr : &it->second;
}

std::shared_ptr<OpenFile> FileForOpen(const FileIdentity& identity, const FileStatus& status)
{
    Table& t = table();
    for (auto& [n, fork] : t.forks)
        if (SameObject(fork.file->identity, identity))
            return fork.file;
    for (auto it = t.kept.begin(); it != t.kept.end(); ++it) {
        if (!SameObject((*it)->identity, identity))
            continue;
        std::shared_ptr<OpenFile> file = *it;
        // The entry leaves the list either way: a stale one is dropped, a current one can come
        // back through RemoveFork.
        t.kept.erase(it);
        if (sameTimes(file->statusAtOpen, status))
            return file;
        break;
    }
    auto file = std::make_shared<OpenFile>();
    file->identity = identity;
    file->statusAtOpen = status;
    file->endOfFile = status.size;
    return file;
}

bool HasWriter(const FileIdentity& identity, bool exclusiveOnly)
{
    for (auto& [n, fork] : table().forks)
        if (fork.canWrite && SameObject(fork.file->identity, identity) &&
            (!exclusiveOnly || !fork.sharedWrite))
            return true;
    return false;
}

FSIORefNum AddFork(Fork fork)
{
    Table& t = table();
    if (t.forks.size() >= size_t(kMaxOpenForks))
        return 0;
    // This ends because fewer than 1024 of the 32767 numbers are taken; 32767 wraps to 1, so 0 can
    // mean a full table.
    while (t.forks.count(t.next))
        t.next = t.next >= kMaxRefNum ? 1 : FSIORefNum(t.next + 1);
    FSIORefNum refNum = t.next;
    t.next = t.next >= kMaxRefNum ? 1 : FSIORefNum(t.next + 1);
    fork.refNum = refNum;
    t.forks.emplace(refNum, std::move(fork));
    detail::AdjustOpenForks(+1);
    return refNum;
}

Fork RemoveFork(FSIORefNum refNum)
{
    Table& t = table();
    // The number must be in the table, as the iterator is used unchecked; FSCloseFork looks it up
    // first under the same lock.
    auto it = t.forks.find(refNum);
    Fork fork = std::move(it->second);
    t.forks.erase(it);
    detail::AdjustOpenForks(-1);
    bool lastFork = true;
    for (auto& [n, other] : t.forks)
        if (other.file == fork.file)
            lastFork = false;
    // After a write statusAtOpen no longer describes the file, and firstFill means nothing until
    // filled is set.
    if (lastFork && !fork.file->written && fork.file->filled && notRacy(*fork.file))
        keep(fork.file);
    return fork;
}

}  // namespace macsys::files
