// The process's one inotify instance, telling whether what a path names, or
// how the path resolves, changed since it was looked at: a kept reading of
// desktop files is then checked with one non-blocking read of the instance
// instead of a stat of every file and folder it came from.
//
// Following a path marks every step of its resolution: the name of each
// component in its folder (a component made, removed or renamed over, a
// link replaced) and the object the path names (written, its attributes
// or its entries changed, moved or removed). A change of any of them, an
// overflow of the event queue, or a fork makes the marks outdated.
//
// What it does not do: see changes that inotify does not report (other
// clients of a network file system, which is why those are never followed;
// writes through a shared mapping). A caller that cannot follow a path
// looks at it with a stat instead (FileStamps).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace macsys {

struct ChangeMark {
    int watch = -1;
    std::string name;  // a component in the watched folder; empty: the watched object itself
    uint64_t whole = 0, part = 0;  // generations of the watch and of the name
    uint64_t epoch = 0;            // the instance the watch belongs to
};

class ChangeWatch {
public:
    // The process's instance, made on first use.
    static ChangeWatch& Process();

    // Appends the marks of `path` (absolute) as it resolves now; false, with
    // nothing appended, when it cannot be followed (no inotify, a watch
    // refused, a loop of links, a network file system). To be called before
    // the path is read: a change made after the call is seen.
    bool Follow(const std::string& path, std::vector<ChangeMark>* marks);
    // Gives back the watches of marks that are no longer looked at.
    void Release(const std::vector<ChangeMark>& marks);
    // True when one of `marks` is outdated. `seen` is the caller's count of
    // the changes it has already checked against: with no change since,
    // the answer costs the read of the pending events and nothing more.
    bool Changed(const std::vector<ChangeMark>& marks, uint64_t* seen);

    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

private:
    ChangeWatch() = default;
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace macsys
