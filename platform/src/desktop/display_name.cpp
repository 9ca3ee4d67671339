// Display names and icons of items and applications, the same for every
// backend: they depend on nothing but the files themselves.
#include <platform/DesktopEntry.h>

#include "desktop/glib_util.h"
#include "files/PosixCalls.h"

namespace macsys {

DesktopResult<std::string> DisplayNameOfItem(const std::string& path)
{
    if (!g_path_is_absolute(path.c_str()))
        return {DesktopError::badArgument, {}};
    files::FileStatus info;
    if (files::sysStatPath(path.c_str(), &info) != 0)
        return {DesktopError::notFound, {}};
    if (info.isRegular && g_str_has_suffix(path.c_str(), ".desktop")) {
        auto entry = LoadDesktopEntry(path);
        if (entry.ok() && !entry.value.name.empty())
            return {DesktopError::none, entry.value.name};
    }
    return {DesktopError::none, glib::TakeString(g_filename_display_basename(path.c_str()))};
}

DesktopResult<AppIcon> IconOfEntry(const std::string& entryPath)
{
    auto entry = LoadDesktopEntry(entryPath);
    if (!entry.ok())
        return {entry.error, {}};
    std::string icon = entry.value.icon;
    if (icon.empty())
        return {DesktopError::notFound, {}};
    if (g_path_is_absolute(icon.c_str())) {
        if (!g_file_test(icon.c_str(), G_FILE_TEST_IS_REGULAR))
            return {DesktopError::notFound, {}};
        return {DesktopError::none, AppIcon{AppIcon::Kind::file, std::move(icon)}};
    }
    for (const char* extension : {".png", ".svg", ".xpm"}) {
        if (g_str_has_suffix(icon.c_str(), extension)) {
            // Each of the three extensions is four characters long, so "viewer.png" becomes
            // "viewer". Other dots stay, as in "org.example.App", because a themed name is looked
            // up without an extension.
            icon.resize(icon.size() - 4);
            break;
        }
    }
    return {DesktopError::none, AppIcon{AppIcon::Kind::themed, std::move(icon)}};
}

}  // namespace macsys
