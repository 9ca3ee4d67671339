// Desktop entry files (the freedesktop Desktop Entry rules): reading
// the keys an application launch needs, and turning the Exec line and one
// document into the argument vector of the program.
//
// The argument vector is built here and handed to the program directly; no
// shell ever sees it. The Exec line is split into words once (with the
// freedesktop quoting rules), then each field code is
// replaced inside its word, so a document reaches the program as exactly one
// argument, byte for byte, whatever characters its path holds.
#pragma once

#include <platform/DesktopBackend.h>

#include <cstddef>
#include <string>
#include <vector>

namespace macsys {

struct DesktopEntry {
    std::string path;              // the entry file
    std::string type;              // Type ("Application", "Link", ...)
    std::string name;              // localized Name; may be empty
    std::string icon;              // localized Icon; may be empty
    std::string exec;              // Exec, unescaped by the key-file rules; may be empty
    std::string tryExec;           // TryExec; may be empty
    std::string workingDirectory;  // Path; may be empty
    bool hidden = false;           // Hidden=true: the entry counts as deleted
    bool terminal = false;         // Terminal=true: run inside a terminal emulator
    bool dbusActivatable = false;  // DBusActivatable=true: opened through the session bus
};

// Reads a desktop entry file. notFound when there is no such file (a
// dangling symlink included), notAnApplication when it is not a readable key
// file whose first group is [Desktop Entry]. An entry is kept for the process
// and read again once its file (or the way to it) changed, or the message
// languages did.
DesktopResult<DesktopEntry> LoadDesktopEntry(const std::string& path);
// How many times LoadDesktopEntry read a file (for tests).
std::size_t DesktopEntryReadCount();

// An entry that the mime-apps rules count as installed: an Application, not
// Hidden, whose TryExec (if any) and Exec program are found. An entry without
// Exec counts as installed, as GIO counts it; launching it fails later.
bool IsInstalledApplication(const DesktopEntry& entry);

// Why the item at `path` cannot be chosen as an application, empty when it
// can. A desktop entry (a ".desktop" file) must be a readable entry of
// Type=Application with a Name, not Hidden, and an Exec line that can be
// launched (or DBusActivatable=true, which needs none). Any other item must be
// an executable program: a regular file that this user may execute whose
// first bytes are an ELF header or a "#!" line, as the Finder type of such a
// file says 'APPL'. The answer is a clause in UTF-8 ("it is a folder").
std::string WhyNotAnApplication(const std::string& path);

// How a launch passes its one argument to the Exec field codes.
enum class LaunchArgument {
    file,  // a local path: given unchanged to %f %F %u %U (the freedesktop rules let %u
           // take a path)
    url,   // a URL: given unchanged to %u %U; an entry with only %f %F cannot take it
};

// The program and its arguments for launching `entry` with `argument`
// (empty: no document). badCommand when Exec is empty, cannot be split, uses
// more than one of %f %F %u %U, puts %F %U %i inside a word, uses an unknown
// field code, or names its program by a relative path. Terminal entries run
// through "x-terminal-emulator -e". An entry with no file field code is
// started without the document, as the freedesktop rules say.
DesktopResult<std::vector<std::string>>
BuildLaunchArgv(const DesktopEntry& entry, const std::string& argument, LaunchArgument kind);

// The name a file manager shows for an item: a desktop entry's localized
// Name, else the item's file name (bytes that are not UTF-8 shown as
// U+FFFD). notFound when the item does not exist; badArgument for a
// relative path.
DesktopResult<std::string> DisplayNameOfItem(const std::string& path);

// The icon a desktop entry names: an absolute Icon is an image file (notFound
// when it is not there); any other is an icon-theme name, without the image
// extension that some entries wrongly give it. notFound when Icon is empty.
DesktopResult<AppIcon> IconOfEntry(const std::string& entryPath);

// The D-Bus name of a DBusActivatable entry's application: the entry's file
// name without ".desktop", when that is a well-known bus name ("" otherwise,
// and for an entry that is not DBusActivatable), as GIO takes it.
std::string ActivatableApplicationId(const DesktopEntry& entry);

// The object path of an application id: "/" and the id with '.' as '/' and
// '-' as '_' ("org.example.Viewer" is "/org/example/Viewer").
std::string ApplicationObjectPath(const std::string& applicationId);

// What starting an application needs: the program's arguments and working
// folder; for a DBusActivatable entry, its bus name and the URIs to open.
struct LaunchPlan {
    std::vector<std::string> argv;  // empty for a DBusActivatable entry without a usable Exec
    std::string workingDirectory;   // empty: the caller's
    std::string applicationId;      // non-empty: open through org.freedesktop.Application
    std::vector<std::string> uris;  // the document as a file: URI, or the URL; empty: none
};

// Everything a launch checks before it starts anything, shared by every
// backend so they agree: both paths absolute (badArgument; an empty file
// argument means no document), the document there (notFound), the entry a launchable application
// (notFound, notAnApplication), its Exec line sound (badCommand) and its program found
// (launchFailed). A DBusActivatable entry needs neither: its plan carries
// the Exec program only when that is sound and found. An executable program
// that is no desktop entry (see WhyNotAnApplication) is run with the
// document as its one argument.
DesktopResult<LaunchPlan> PrepareLaunch(const std::string& entryPath, const std::string& argument,
                                        LaunchArgument kind);

// Starts the program without a shell and without waiting for it; the child is
// reaped by the system. launchFailed when it cannot be started.
DesktopError SpawnDetached(const LaunchPlan& plan);

// Starts the application of a plan as the freedesktop rules for desktop
// entries say: a DBusActivatable one is asked, through
// org.freedesktop.Application on the session bus, to Open the plan's URIs
// (Activate without any), so an instance that runs gets them and no second
// one starts; the bus starts it when it is not running. Without a session
// bus, or when the bus neither has nor can start the application, its Exec
// program is spawned instead (launchFailed when it has none). Does not wait
// for the application to act.
DesktopError StartApplication(const LaunchPlan& plan);

}  // namespace macsys
