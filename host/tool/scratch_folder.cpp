#include "ScratchFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace xthosttool {
namespace {

constexpr char kPrefix[] = "xthost-inspect-";

// The folders a signal removes: each written before the handlers are set,
// read only by them. A command has one or two.
constexpr int kFolders = 4;
char gFolders[kFolders][PATH_MAX];
int gLive = 0;  // folders whose handlers are set
struct sigaction gPreviousInt, gPreviousTerm;

// Removes everything in the open folder `fd` and closes it, with calls that
// are safe in a signal handler only. Depth is bounded by the folder's own
// shape (a few levels of the host's configuration).
void RemoveContents(int fd, int depth)
{
    alignas(8) char buffer[4096];
    for (;;) {
        long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bool removed = false;
        for (long at = 0; at < n;) {
            auto* entry = reinterpret_cast<struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            if (entry->d_type == DT_DIR && depth < 16) {
                int child = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child >= 0)
                    RemoveContents(child, depth + 1);
                removed |= unlinkat(fd, name, AT_REMOVEDIR) == 0;
            } else {
                removed |= unlinkat(fd, name, 0) == 0;
            }
        }
        // Entries were removed: the folder is read again from its start, until
        // a reading removes nothing (only "." and "..", or what cannot go).
        if (!removed)
            break;
        lseek(fd, 0, SEEK_SET);
    }
    close(fd);
}

void RemoveOnSignal(int signal)
{
    for (char* folder : gFolders) {
        if (folder[0] == '\0')
            continue;
        int fd = open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
            RemoveContents(fd, 0);
        rmdir(folder);
    }
    // Then the process ends as the signal would have ended it.
    sigaction(signal, signal == SIGINT ? &gPreviousInt : &gPreviousTerm, nullptr);
    raise(signal);
}

// Removes the folders of inspections whose process is gone: folders of this
// user named after a process id that no process has now.
void RemoveStaleFolders(const std::string& tmp)
{
    DIR* dir = opendir(tmp.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.compare(0, sizeof kPrefix - 1, kPrefix) != 0)
            continue;
        std::string rest = name.substr(sizeof kPrefix - 1);
        size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || rest.size() != dash + 7 ||
            rest.find_first_not_of("0123456789") != dash)
            continue;
        std::string path = tmp + "/" + name;
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != geteuid())
            continue;
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        if (pid > 0 && pid != getpid() && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            stale.push_back(path);
    }
    closedir(dir);
    for (const std::string& path : stale) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

}  // namespace

ScratchFolder::ScratchFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp != nullptr && *tmp ? tmp : "/tmp";
    RemoveStaleFolders(folder);
    std::string pattern = folder + "/" + kPrefix + std::to_string(getpid()) + "-XXXXXX";
    if (pattern.size() >= PATH_MAX || mkdtemp(pattern.data()) == nullptr)
        return;
    path_ = pattern;
    for (char* slot : gFolders)
        if (slot[0] == '\0') {
            std::memcpy(slot, pattern.c_str(), pattern.size() + 1);
            break;
        }
    if (gLive++ > 0)
        return;  // the handlers are set
    struct sigaction remove {};
    remove.sa_handler = RemoveOnSignal;
    sigemptyset(&remove.sa_mask);
    sigaddset(&remove.sa_mask, SIGINT);
    sigaddset(&remove.sa_mask, SIGTERM);
    sigaction(SIGINT, &remove, &gPreviousInt);
    sigaction(SIGTERM, &remove, &gPreviousTerm);
    // A signal the process was started ignoring stays ignored.
    if (gPreviousInt.sa_handler == SIG_IGN)
        sigaction(SIGINT, &gPreviousInt, nullptr);
    if (gPreviousTerm.sa_handler == SIG_IGN)
        sigaction(SIGTERM, &gPreviousTerm, nullptr);
}

ScratchFolder::~ScratchFolder()
{
    if (path_.empty())
        return;
    if (--gLive == 0) {
        sigaction(SIGINT, &gPreviousInt, nullptr);
        sigaction(SIGTERM, &gPreviousTerm, nullptr);
    }
    for (char* slot : gFolders)
        if (path_ == slot)
            slot[0] = '\0';
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace xthosttool
