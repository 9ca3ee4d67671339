#include "desktop/file_stamps.h"
#include "files/PosixCalls.h"

#include <platform/DesktopBackend.h>
#include <platform/FileTimes.h>

#include <sys/stat.h>

#include <atomic>
#include <ctime>

namespace macsys {

namespace {

std::atomic<bool> gWatches{true};

}  // namespace

void SetDesktopChangeWatches(bool watch) { gWatches.store(watch); }

FileStamps::Watched::~Watched() { ChangeWatch::Process().Release(marks); }

void FileStamps::Begin(Check check)
{
    check_ = check;
    noted_.clear();
    stamps_.clear();
    watched_.reset();
    seen_ = UINT64_MAX;
    distrusted_ = false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    began_ = Nanoseconds(now);
}

FileStamps::Stamp FileStamps::Take(const std::string& path)
{
    Stamp stamp;
    stamp.path = path;
    // Within one look at the files the status read once stands.
    files::FileStatus info;
    if (files::sysStatPath(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.device;
    stamp.inode = info.inode;
    stamp.size = info.size;
    stamp.mtime = Nanoseconds(info.mtimeSec, info.mtimeNsec);
    stamp.ctime = Nanoseconds(info.ctimeSec, info.ctimeNsec);
    return stamp;
}

bool FileStamps::Noted(const std::string& path)
{
    for (const std::string& noted : noted_)
        if (noted == path)
            return true;
    noted_.push_back(path);
    return false;
}

bool FileStamps::Followed(const std::string& path)
{
    if (check_ != Check::watches || !gWatches.load(std::memory_order_relaxed))
        return false;
    if (!watched_)
        watched_ = std::make_shared<Watched>();
    if (!ChangeWatch::Process().Follow(path, &watched_->marks))
        return false;
    ++watched_->paths;
    return true;
}

void FileStamps::Add(const std::string& path)
{
    if (!Noted(path) && !Followed(path))
        stamps_.push_back(Take(path));
}

void FileStamps::AddFileOrFolder(const std::string& path)
{
    if (Noted(path) || Followed(path))
        return;
    struct stat info {};
    const size_t slash = path.rfind('/');
    if (lstat(path.c_str(), &info) == 0 || slash == std::string::npos || slash == 0) {
        stamps_.push_back(Take(path));
        return;
    }
    Add(path.substr(0, slash));
}

bool FileStamps::Unchanged() const
{
    if (distrusted_)
        return false;
    if (watched_ && ChangeWatch::Process().Changed(watched_->marks, &seen_))
        return false;
    for (const Stamp& stamp : stamps_) {
        if (stamp.exists && began_ - stamp.ctime <= kUnsettledNanoseconds)
            return false;
        if (!(Take(stamp.path) == stamp))
            return false;
    }
    return true;
}

}  // namespace macsys
