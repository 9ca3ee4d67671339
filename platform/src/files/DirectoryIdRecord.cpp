#include "files/DirectoryIdRecord.h"

#include "files/DirectoryIds.h"
#include "files/FolderIdentity.h"
#include "files/PosixCalls.h"

#include <platform/PosixFiles.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace macsys::files {
namespace {

struct Record {
    std::mutex mutex;
    bool chosen = false;  // SetDirectoryIdFile called
    std::string path;     // empty: ids are kept for the process only
    bool pruned = false;  // the record was pruned by this process
    // Size and modification time of the file as last loaded. No file has size -1, so that value
    // forces the next load to read.
    int64_t loadedSize = -1;
    int64_t loadedMtimeSec = 0;
    uint32_t loadedMtimeNsec = 0;
};

Record& record()
{
    static Record r;
    return r;
}

std::string defaultPath()
{
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/macsys/directory-ids";
    if (std::string home = HomeFolder(); !home.empty())
        return home + "/.local/state/macsys/directory-ids";
    return {};
}

const std::string& recordPath(Record& r)
{
    // The environment is consulted once, at first use, unless SetDirectoryIdFile came earlier.
    if (!r.chosen) {
        r.path = defaultPath();
        r.chosen = true;
    }
    return r.path;
}

// A raw newline in a path would end its line early. Backslashes are doubled so that a real
// backslash followed by n stays distinct from an escaped newline.
std::string escape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[i + 1] == 'n' ? '\n' : text[i + 1];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string lineOf(SInt16 vRefNum, SInt32 dirID, const std::string& path)
{
    return std::to_string(vRefNum) + " " + std::to_string(dirID) + " " + escape(path) + "\n";
}

// Creates the folders above `file` that are missing.
void makeParents(const std::string& file)
{
    // The search starts at 1 to skip the root slash: for /a/b/ids it makes /a, then /a/b. Results
    // are ignored because folders that exist fail too; a real failure shows when the caller opens
    // the file again.
    for (size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1))
        sysMakeFolder(file.substr(0, slash).c_str(), 0700);
}

// Rewrites the record with `lines` (through a new file renamed over it, so a
// reader sees the old or the new one whole). The new file's name carries this
// process's id; those left by processes that died before renaming them are
// removed.
void rewrite(const std::string& file, const std::string& lines)
{
    const std::string folder = file.substr(0, file.rfind('/'));
    const std::string prefix = file.substr(file.rfind('/') + 1) + ".new.";
    std::vector<std::string> names;
    if (sysListFolder(folder.c_str(), &names) == 0)
        for (const std::string& name : names)
            if (name.compare(0, prefix.size(), prefix) == 0) {
                const std::string pid = name.substr(prefix.size());
                if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos &&
                    kill(pid_t(std::stol(pid)), 0) != 0 && errno == ESRCH)
                    unlink((folder + "/" + name).c_str());
            }
    const std::string temporary = file + ".new." + std::to_string(getpid());
    int fd = sysOpen(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    bool ok = sysPwrite(fd, lines.data(), lines.size(), 0) == long(lines.size());
    ok = sysClose(fd) == 0 && ok;
    if (!ok || sysRename(temporary.c_str(), file.c_str()) < 0)
        unlink(temporary.c_str());
}

}  // namespace

void LoadDirectoryIdRecord()
{
    Record& r = record();
    std::lock_guard lock(r.mutex);
    const std::string& file = recordPath(r);
    if (file.empty())
        return;
    FileStatus status;
    if (sysStatPath(file.c_str(), &status) < 0)
        return;
    if (status.size == r.loadedSize && status.mtimeSec == r.loadedMtimeSec &&
        status.mtimeNsec == r.loadedMtimeNsec)
        return;
    std::string text;
    if (sysReadWholeFile(file.c_str(), &text) < 0)
        return;
    r.loadedSize = status.size;
    r.loadedMtimeSec = status.mtimeSec;
    r.loadedMtimeNsec = status.mtimeNsec;
    std::istringstream in(text);
    std::string line;
    // The first load of a process prunes the record: lines of folders that
    // no longer exist, lines said before, and lines whose id went to another
    // folder first are dropped, and the record rewritten when any was.
    const bool prune = !r.pruned;
    r.pruned = true;
    std::set<std::string> said;
    std::string kept;
    bool dropped = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long vRefNum = 0, dirID = 0;
        std::string rest, path;
        bool whole = bool(fields >> vRefNum >> dirID) && fields.get() == ' ';
        if (whole) {
            std::getline(fields, rest);
            path = unescape(rest);
            whole = !path.empty() && path[0] == '/';
        }
        if (!whole) {
            dropped = true;  // a torn or foreign line
            continue;
        }
        bool stored = StoreDirectoryId(SInt16(vRefNum), SInt32(dirID), path) ||
                      StoreDirectoryIdAlias(SInt16(vRefNum), SInt32(dirID), path);
        if (!prune)
            continue;
        FileStatus folder;
        if (!stored || !said.insert(line).second || sysStatPath(path.c_str(), &folder) < 0 ||
            !folder.isDirectory) {
            dropped = true;
            continue;
        }
        kept += line + "\n";
    }
    if (prune && dropped) {
        rewrite(file, kept);
        if (sysStatPath(file.c_str(), &status) == 0) {
            r.loadedSize = status.size;
            r.loadedMtimeSec = status.mtimeSec;
            r.loadedMtimeNsec = status.mtimeNsec;
        }
    }
}

void RecordDirectoryId(SInt16 vRefNum, SInt32 dirID, const std::string& path)
{
    Record& r = record();
    std::lock_guard lock(r.mutex);
    const std::string& file = recordPath(r);
    if (file.empty())
        return;
    int fd = sysOpen(file.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd == -ENOENT) {
        makeParents(file);
        fd = sysOpen(file.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    }
    if (fd < 0)
        return;  // ids stay valid for this process
    std::string line = lineOf(vRefNum, dirID, path);
    // One write of the whole line (O_APPEND puts it at the end whatever the
    // offset), so lines of several processes never mix.
    sysPwrite(fd, line.data(), line.size(), 0);
    sysClose(fd);
}

}  // namespace macsys::files

namespace macsys {

void SetDirectoryIdFile(const std::string& path)
{
    files::Record& r = files::record();
    std::lock_guard lock(r.mutex);
    r.path = path;
    r.chosen = true;
    r.pruned = false;
    r.loadedSize = -1;
}

void ForgetDirectoryIds()
{
    files::ClearDirectoryIds();
    files::ForgetFolderWalk();
    files::Record& r = files::record();
    std::lock_guard lock(r.mutex);
    r.pruned = false;
    r.loadedSize = -1;
}

}  // namespace macsys
