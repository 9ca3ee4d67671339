// The freedesktop rules that pick an application for a content type
// (the freedesktop "mime-apps" and desktop-entry rules), over an explicit set of
// XDG folders.
//
// GIO applies the same rules to the process's own XDG folders, read once and
// cached for the life of the process, and sees a change only through a main
// loop; this resolver answers for any folders it is given, so a backend can
// answer from a sandbox of its own, and both backends answer through it. The
// desktop tests check that it and GIO give the same answers.
//
// What it reads is kept for the process and checked, on each call, against
// the files and folders it came from (the lists, the MIME database's files,
// every applications folder and subfolder, the entries and programs an
// answer looked at): an edited list or entry, an application installed or
// removed is seen by the next call.
#pragma once

#include <platform/DesktopBackend.h>

#include <cstddef>
#include <string>
#include <vector>

namespace macsys {

// The XDG base folders that the rules search, in precedence order within
// each list.
struct XdgDirs {
    std::string configHome;                    // XDG_CONFIG_HOME
    std::vector<std::string> configDirs;       // XDG_CONFIG_DIRS
    std::string dataHome;                      // XDG_DATA_HOME
    std::vector<std::string> dataDirs;         // XDG_DATA_DIRS
    std::vector<std::string> currentDesktops;  // XDG_CURRENT_DESKTOP, as given

    // The folders of this process's environment, with the freedesktop rules'
    // defaults for unset variables.
    static XdgDirs FromEnvironment();
    bool operator==(const XdgDirs&) const = default;
};

// The desktop entry path of the default application for `contentType`: the
// first installed entry among the [Default Applications] of every
// mimeapps.list (desktop-specific lists first in each folder), then among the
// associations ([Added Associations], then the entries' MimeType keys as the
// folder's mimeinfo.cache indexes them, which is where GIO takes them from),
// less [Removed Associations]; then the same for each parent type.
// noApplication when none is installed.
DesktopResult<std::string> FindDefaultApplication(const XdgDirs& dirs,
                                                  const std::string& contentType);

// The installed desktop entry for a desktop id ("vendor-app.desktop" may
// live at applications/vendor/app.desktop): the first data folder, in
// order, whose entry of that id is installed. notFound when no folder has
// the id, notAnApplication when every entry of that id is hidden or not
// launchable.
DesktopResult<std::string> FindDesktopEntry(const XdgDirs& dirs, const std::string& desktopId);

// Indexes the MimeType keys of the desktop entries below an applications
// folder into its mimeinfo.cache, as update-desktop-database does when a
// package installs an entry. notFound when the index cannot be written.
DesktopError WriteMimeInfoCache(const std::string& applicationsFolder);

// How many times the folders of the rules have been read, and how many
// answers were found anew rather than kept (for tests).
std::size_t MimeAppsReadingCount();
std::size_t MimeAppsAnswerCount();

// The content type of a file from its name and its first bytes, as the
// process's shared MIME database says; "inode/directory" for a folder.
// notFound when the item does not exist.
DesktopResult<std::string> ContentTypeOfFile(const std::string& path);

// The content type that a file name alone tells ("x.tif": "image/tiff"),
// by the globs of the process's shared MIME database;
// "application/octet-stream" when no glob matches.
std::string ContentTypeOfName(const std::string& name);

// The content type and its ancestors (sub-class-of), breadth first, from the
// MIME databases in the data folders of `dirs`; aliases are resolved first.
std::vector<std::string> ContentTypeLineage(const XdgDirs& dirs, const std::string& contentType);

}  // namespace macsys
