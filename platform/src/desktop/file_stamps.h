// What a reading of files depended on, so that a result kept from the
// reading can be checked against the files as they are now.
//
// Each path is followed with the process's inotify watches (ChangeWatch):
// checking every path of a reading then costs one non-blocking read. A path
// that cannot be followed, and every path of a reading that asks for stats,
// is stamped instead with its identity, size and times, at the cost of one
// stat a path on each check. Stats suit a reading of one document, looked
// at a few times; watches a reading of desktop files, looked at on every
// lookup of the process.
//
// A file changed within the file system's timestamp granularity of the
// reading could change again without its times changing, so a reading that
// began that soon after a change of a stamped path is never trusted (as the
// File Manager's block cache does, ForkTable.h).
#pragma once

#include "desktop/change_watch.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace macsys {

class FileStamps {
public:
    enum class Check { watches, stats };

    // Notes the time the reading starts; forgets earlier paths.
    void Begin(Check check = Check::watches);
    // Notes `path` as the reading sees it (a missing path counts too: its
    // appearance is a change); a path noted already is noted once. Called
    // before the path is read.
    void Add(const std::string& path);
    // Notes `path`, or when it is stamped and nothing is there (not even a
    // dangling link) the folder it would be in: a file made in a folder
    // changes the folder's times, so one stamp of the folder stands for
    // every missing file of it.
    void AddFileOrFolder(const std::string& path);
    // The reading depended on something no path tells (the current folder):
    // it is never unchanged.
    void Distrust() { distrusted_ = true; }
    // True when every path is as it was and none had changed just before
    // the reading began.
    bool Unchanged() const;

    // How many paths were noted with each kind of check (for tests).
    size_t WatchedCount() const { return watched_ ? watched_->paths : 0; }
    size_t StampedCount() const { return stamps_.size(); }

private:
    // The watches of the followed paths, shared by the copies of a reading's
    // stamps and given back with the last of them.
    struct Watched {
        std::vector<ChangeMark> marks;
        size_t paths = 0;
        ~Watched();
    };

    struct Stamp {
        std::string path;
        bool exists = false;
        uint64_t device = 0, inode = 0;
        int64_t size = 0;
        int64_t mtime = 0, ctime = 0;  // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    static Stamp Take(const std::string& path);

    // True when `path` was noted already; notes it otherwise.
    bool Noted(const std::string& path);
    // Follows `path` with watches when the reading asks for them and it can.
    bool Followed(const std::string& path);

    Check check_ = Check::watches;
    std::vector<std::string> noted_;
    std::vector<Stamp> stamps_;
    std::shared_ptr<Watched> watched_;
    mutable uint64_t seen_ = UINT64_MAX;  // the watches' changes last checked against
    int64_t began_ = 0;                   // nanoseconds, the clock of file times
    bool distrusted_ = false;
};

// Results of readings by key, each kept with its stamps while they stay
// unchanged; at most `capacity` of them (all are forgotten when a new one
// would be more), since a process asks about the same few again and again.
template <class Value>
class KeptReadings {
public:
    explicit KeptReadings(size_t capacity, FileStamps::Check check = FileStamps::Check::watches)
        : capacity_(capacity), check_(check)
    {
    }

    // The kept result for `key`, or `read(FileStamps*)`'s, which notes what
    // it reads before reading it.
    template <class Read>
    Value Get(const std::string& key, Read read)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = kept_.find(key);
        if (found != kept_.end() && found->second.stamps.Unchanged())
            return found->second.value;
        if (found == kept_.end() && kept_.size() >= capacity_)
            kept_.clear();
        ++reads_;
        Kept& kept = kept_[key];
        kept.stamps.Begin(check_);
        kept.value = read(&kept.stamps);
        return kept.value;
    }

    // How many results were read rather than kept (for tests).
    size_t Reads() const { return reads_.load(); }

private:
    struct Kept {
        FileStamps stamps;
        Value value{};
    };
    const size_t capacity_;
    const FileStamps::Check check_;
    std::mutex mutex_;
    std::map<std::string, Kept> kept_;
    std::atomic<size_t> reads_{0};
};

}  // namespace macsys
