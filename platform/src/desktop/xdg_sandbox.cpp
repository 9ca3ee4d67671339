// A private tree of XDG folders: see platform/XdgSandbox.h.
#include <platform/XdgSandbox.h>

#include "desktop/glib_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace macsys {
namespace {

// The exception carries the current value of errno, so nothing that may change errno should come
// between a failing system call and this one.
[[noreturn]] void Fail(const std::string& what, const std::string& path)
{
    throw std::system_error(errno, std::generic_category(), what + " " + path);
}

// A folder that already exists is no error. New ones, including missing parents, are open to the
// owner alone.
void MakeFolders(const std::string& path)
{
    if (g_mkdir_with_parents(path.c_str(), 0700) != 0)
        Fail("cannot make folder", path);
}

// Removes a tree without following symlinks (the MIME database link must
// never lead the removal out of the sandbox). Folders a test made
// unreadable are opened up first.
void RemoveTree(const std::string& path)
{
    namespace fs = std::filesystem;
    // File system errors land here and are not thrown, because the destructor and the
    // constructor's catch block both rely on this function.
    std::error_code error;
    fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status))
        return;
    if (fs::is_directory(status)) {
        fs::permissions(path, fs::perms::owner_all, error);
        // The children are collected before any is removed, since changing a folder while
        // iterating over it may skip entries.
        std::vector<fs::path> children;
        for (fs::directory_iterator entry(path, error), end; !error && entry != end;
             entry.increment(error))
            children.push_back(entry->path());
        for (const fs::path& child : children)
            RemoveTree(child.string());
    }
    // A folder has to be empty by now, as remove takes no contents with it. For a symlink such as
    // share/mime it removes the link and leaves the target.
    fs::remove(path, error);
}

// The system's compiled shared MIME database, looked for where this
// process's environment says data lives.
std::string SystemMimeDatabase()
{
    // The environment's folders come first and /usr/share last. The first one with a regular
    // mime/mime.cache wins.
    std::vector<std::string> candidates = XdgDirs::FromEnvironment().dataDirs;
    candidates.push_back("/usr/share");
    for (const std::string& dir : candidates) {
        const std::string mime = dir + "/mime";
        if (g_file_test((mime + "/mime.cache").c_str(), G_FILE_TEST_IS_REGULAR)) {
            glib::CharPtr real(realpath(mime.c_str(), nullptr));
            if (real)
                return real.get();
        }
    }
    // An empty result is no failure: the constructor then makes a sandbox without share/mime.
    return {};
}

std::string TempFolder()
{
    const char* tmp = g_getenv("TMPDIR");
    // A relative TMPDIR is ignored, because the sandbox's paths are handed to other processes that
    // may have another working folder.
    return tmp && g_path_is_absolute(tmp) ? tmp : "/tmp";
}

}  // namespace

XdgSandbox::XdgSandbox()
{
    std::string pattern = TempFolder() + "/macsys-xdg-XXXXXX";
    // mkdtemp replaces the XXXXXX in `pattern` itself, so the string holds the real name
    // afterwards.
    if (!mkdtemp(pattern.data()))
        Fail("cannot make sandbox", pattern);
    root_ = pattern;
    // A constructor that throws gets no destructor call, so the half-made tree must be removed
    // here.
    try {
        for (const char* folder :
             {"home", "config", "etc-xdg", "data/applications", "share/applications"})
            MakeFolders(root_ + "/" + folder);
        const std::string mime = SystemMimeDatabase();
        // share is the only entry Dirs() gives in dataDirs, so the link makes the system's type
        // database visible inside the sandbox.
        if (!mime.empty() && symlink(mime.c_str(), (root_ + "/share/mime").c_str()) != 0)
            Fail("cannot link the MIME database into", root_);
    } catch (...) {
        RemoveTree(root_);
        throw;
    }
}

XdgSandbox::~XdgSandbox() { RemoveTree(root_); }

XdgDirs XdgSandbox::Dirs() const
{
    XdgDirs dirs;
    dirs.configHome = root_ + "/config";
    dirs.configDirs = {root_ + "/etc-xdg"};
    dirs.dataHome = root_ + "/data";
    dirs.dataDirs = {root_ + "/share"};
    dirs.currentDesktops = desktops_;
    return dirs;
}

std::string XdgSandbox::Folder(Scope scope) const
{
    switch (scope) {
    case Scope::userConfig: return root_ + "/config";
    case Scope::systemConfig: return root_ + "/etc-xdg";
    case Scope::userData: return root_ + "/data/applications";
    case Scope::systemData: return root_ + "/share/applications";
    }
    return root_;
}

// Writes or replaces root_/relative, making missing parent folders, and returns the full path.
// Throws std::system_error on failure.
std::string XdgSandbox::WriteFile(const std::string& relative, const std::string& contents,
                                  unsigned mode) const
{
    const std::string path = root_ + "/" + relative;
    glib::CharPtr parent(g_path_get_dirname(path.c_str()));
    MakeFolders(parent.get());
    // Written beside and renamed into place, so a reader never sees half a file.
    const std::string temporary = path + ".part";
    // The file starts as 0600 so that it can be written whatever `mode` is. fchmod sets the final
    // mode afterwards, unaffected by the umask, and before the file appears under its real name.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        Fail("cannot write", temporary);
    size_t done = 0;
    // write may take fewer bytes than asked. For 10 bytes with 6 taken, the next turn writes 4
    // from offset 6. An interrupted call is simply repeated.
    while (done < contents.size()) {
        const ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(fd);
            Fail("cannot write", temporary);
        }
        done += size_t(n);
    }
    if (fchmod(fd, mode_t(mode)) != 0 || close(fd) != 0)
        Fail("cannot write", temporary);
    if (rename(temporary.c_str(), path.c_str()) != 0)
        Fail("cannot write", path);
    return path;
}

std::string XdgSandbox::WriteMimeApps(Scope scope, const std::string& contents,
                                      const std::string& fileName) const
{
    // Folder() gives an absolute path but WriteFile puts root_ in front again, so root_ and the
    // slash after it are cut off: ROOT/config becomes config.
    const std::string folder = Folder(scope).substr(root_.size() + 1);
    return WriteFile(folder + "/" + fileName, contents);
}

std::string XdgSandbox::WriteDesktopEntry(Scope scope, const std::string& relative,
                                          const std::string& contents) const
{
    const std::string folder = Folder(scope).substr(root_.size() + 1);
    const std::string path = WriteFile(folder + "/" + relative, contents);
    // The index of the whole folder is rebuilt after each entry, so lookups by content type see
    // the new entry at once.
    if (WriteMimeInfoCache(Folder(scope)) != DesktopError::none)
        Fail("cannot index the desktop entries of", Folder(scope));
    return path;
}

// NAME=value strings that give a child process the same folders as Dirs(). HOME points into the
// sandbox too.
std::vector<std::string> XdgSandbox::Environment() const
{
    const XdgDirs dirs = Dirs();
    std::vector<std::string> env{
        "HOME=" + root_ + "/home",
        "XDG_CONFIG_HOME=" + dirs.configHome,
        "XDG_CONFIG_DIRS=" + dirs.configDirs[0],
        "XDG_DATA_HOME=" + dirs.dataHome,
        "XDG_DATA_DIRS=" + dirs.dataDirs[0],
    };
    // With no desktops set, the variable is left out altogether. Two names A and B give A:B.
    if (!desktops_.empty()) {
        std::string joined;
        for (const std::string& desktop : desktops_)
            joined += (joined.empty() ? "" : ":") + desktop;
        env.push_back("XDG_CURRENT_DESKTOP=" + joined);
    }
    // These are passed on from this process only where they are set, so a program can still be
    // found and run in the same language.
    for (const char* name : {"PATH", "LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "TMPDIR"}) {
        if (const char* value = g_getenv(name))
            env.push_back(std::string(name) + "=" + value);
    }
    return env;
}

}  // namespace macsys
