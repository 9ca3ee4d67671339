// The freedesktop Icon Theme lookup: which image file a desktop shows for an
// icon name at a size. Themes are folders of sized subfolders described by
// their index.theme; a name is looked up in the user's theme and the
// themes it inherits, then in hicolor, then loose in the pixmaps folders.
// Only PNG and SVG files are looked for (the formats drawn here).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace macsys {

struct XdgDirs;  // platform/MimeApps.h

struct IconSearchPath {
    // Folders that hold theme folders, in order: $HOME/.icons, then icons/
    // of the XDG data home and of each data folder.
    std::vector<std::string> themeFolders;
    // Folders of loose icons, looked in last: pixmaps/ of each data folder.
    std::vector<std::string> pixmapFolders;
    // The user's icon theme; empty when none is set.
    std::string userTheme;
};

// The search path of a desktop whose home folder is `home` with the folders
// `dirs`. The user's theme is the gtk-icon-theme-name of
// $XDG_CONFIG_HOME/gtk-3.0/settings.ini (else gtk-4.0), kept for the process
// and read again once either file (or the folder it would be in) changed.
IconSearchPath IconSearchPathFor(const std::string& home, const XdgDirs& dirs);
// How many times the settings files were read (for tests).
std::size_t IconSettingsReadCount();

// The file of the first of `names` (most specific first) that a theme has,
// nearest to `size` pixels; each theme is searched for every name before
// the next theme. nullopt when none is found.
//
// Answers are kept for the process, as the freedesktop Icon Theme rules let
// a lookup keep what it read: a kept answer is looked at again once
// kIconThemeRecheck has passed since it was last looked at, and read anew
// when the toplevel folders it came from changed (each theme's folder and
// index.theme in every theme folder, the pixmaps folders). An installer
// changes the theme's folder (by writing its icon-theme.cache or touching
// it), so a newly installed icon is found within the interval; the theme's
// sized subfolders are not looked at, which is what makes a kept answer
// cheap (a theme like hicolor has hundreds of them).
std::optional<std::string> FindIconFile(const IconSearchPath& search,
                                        const std::vector<std::string>& names, int size);

inline constexpr std::chrono::seconds kIconThemeRecheck{5};
// The clock the interval is measured on: a test gives its own; null gives
// back the steady clock.
using IconThemeClock = std::chrono::steady_clock::time_point (*)();
void SetIconThemeClock(IconThemeClock clock);

}  // namespace macsys
