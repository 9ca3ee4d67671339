/*
 * Keeps the directory id store in step with a text file, so that ids outlast the process that
 * handed them out. A load parses the file line by line and passes usable pairs to
 * StoreDirectoryId; recording appends one line. Both find the file through one shared Record and
 * hold its mutex for the whole operation, file access included. A load takes the store's mutex
 * while it holds the Record's, so code that holds the store's must not call in here. Failed system
 * calls are not reported to the caller.
 */
#include "files/DirectoryIdRecord.h"

#include "files/DirectoryIds.h"
#include "files/PosixCalls.h"

#include <platform/PosixFiles.h>

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sstream>
#include <vector>

namespace macsys::files {
namespace {

struct Record {
    std::mutex mutex;
    bool chosen = false;  // SetDirectoryIdFile called
    std::string path;     // empty: ids are kept for the process only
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
    // A relative value is passed over, as it would name another file whenever the current folder
    // changed.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/')
        return std::string(state) + "/macsys/directory-ids";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/state/macsys/directory-ids";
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

// Writes the surviving lines beside the file and renames the result over it, so a failed write
// leaves the old record in place. Entry i of paths must belong to entry i of lines.
void compact(const std::string& file, const std::vector<std::string>& lines,
             const std::vector<std::string>& paths)
{
    std::string kept;
    for (size_t i = 0; i < lines.size(); ++i) {
        FileStatus status;
        if (sysStatPath(paths[i].c_str(), &status) == 0 && status.isDirectory)
            kept += lines[i] + "\n";
    }
    std::string temporary = file + ".new";
    int fd = sysOpen(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    bool ok = sysPwrite(fd, kept.data(), kept.size(), 0) == long(kept.size());
    // The close comes first in the expression so that the descriptor is released even after a
    // short write.
    ok = sysClose(fd) == 0 && ok;
    if (ok)
        sysRename(temporary.c_str(), file.c_str());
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
    // This status was taken before the read. Lines appended in between make the next comparison
    // differ, so they are picked up then; storing a known pair again changes nothing.
    r.loadedSize = status.size;
    r.loadedMtimeSec = status.mtimeSec;
    r.loadedMtimeNsec = status.mtimeNsec;
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines, paths;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        long vRefNum = 0, dirID = 0;
        if (!(fields >> vRefNum >> dirID) || fields.get() != ' ')
            continue;  // a torn or foreign line: skipped
        std::string rest;
        std::getline(fields, rest);
        std::string path = unescape(rest);
        if (path.empty() || path[0] != '/')
            continue;
        // The result can be ignored: on a conflict the store keeps the earlier pair.
        StoreDirectoryId(SInt16(vRefNum), SInt32(dirID), path);
        lines.push_back(line);
        paths.push_back(path);
    }
    if (lines.size() > kCompactAbove)
        compact(file, lines, paths);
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
    // An empty path turns the file off, and chosen keeps the default from replacing it.
    r.path = path;
    r.chosen = true;
    r.loadedSize = -1;
}

void ForgetDirectoryIds()
{
    files::ClearDirectoryIds();
    files::Record& r = files::record();
    std::lock_guard lock(r.mutex);
    // Without this the next load would find the file unchanged, skip it and leave the store empty.
    r.loadedSize = -1;
}

}  // namespace macsys
