// The freedesktop Icon Theme lookup: which image file a desktop shows for an
// icon name at a size. Themes are folders of sized subfolders described by
// their index.theme; a name is looked up in the user's theme and the
// themes it inherits, then in hicolor, then loose in the pixmaps folders.
// Only PNG and SVG files are looked for (the formats drawn here).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace macsys
{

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
// $XDG_CONFIG_HOME/gtk-3.0/settings.ini (else gtk-4.0).
IconSearchPath IconSearchPathFor(const std::string& home, const XdgDirs& dirs);

// The file of the first of `names` (most specific first) that a theme has,
// nearest to `size` pixels; each theme is searched for every name before
// the next theme. nullopt when none is found.
std::optional<std::string> FindIconFile(const IconSearchPath& search,
                                        const std::vector<std::string>& names, int size);

}  // namespace macsys
