// What a reading of desktop files depended on: each file and folder read
// (or looked for and missing) with its identity, size and times, so that a
// result kept from the reading can be checked against the files as they are
// now, at the cost of one stat a path.
//
// A file changed within the file system's timestamp granularity of the
// reading could change again without its times changing, so a reading that
// began that soon after a change is never trusted (as the File Manager's
// block cache does, ForkTable.h).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace macsys {

class FileStamps {
public:
    // Notes the time the reading starts; forgets earlier paths.
    void Begin();
    // Notes `path` as the reading saw it (a missing path counts too: its
    // appearance is a change); a path noted already is noted once.
    void Add(const std::string& path);
    // Notes `path`, or when nothing is there (not even a dangling link) the
    // folder it would be in: a file made in a folder changes the folder's
    // times, so one stamp of the folder stands for every missing file of it.
    void AddFileOrFolder(const std::string& path);
    // True when every path is as it was and none had changed just before
    // the reading began.
    bool Unchanged() const;

private:
    struct Stamp {
        std::string path;
        bool exists = false;
        uint64_t device = 0, inode = 0;
        int64_t size = 0;
        int64_t mtime = 0, ctime = 0;  // nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    static Stamp Take(const std::string& path);

    std::vector<Stamp> stamps_;
    int64_t began_ = 0;  // nanoseconds, the clock of file times
};

}  // namespace macsys
