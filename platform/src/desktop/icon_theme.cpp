// The freedesktop Icon Theme lookup (FindIcon, LookupIcon and the directory
// size matching of the freedesktop Icon Theme rules), with GLib's key-file
// reader for index.theme. A lookup reads the themes' index files and looks
// for the icon in each of their folders; its answer is kept for the process
// and, at most every kIconThemeRecheck, looked up again once a theme's
// toplevel folder or index file changed.
#include <platform/IconTheme.h>
#include <platform/MimeApps.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "desktop/file_stamps.h"
#include "desktop/glib_util.h"
#include "desktop/key_files.h"

namespace macsys {

namespace {

namespace fs = std::filesystem;

// One icon folder of a theme, as its group in index.theme describes it. The type decides which of
// the numbers count: size alone for fixed, minSize to maxSize for scalable, size and threshold for
// threshold.
struct ThemeFolder {
    std::string name;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    enum class Type { fixed, scalable, threshold } type = Type::threshold;
};

struct Theme {
    std::vector<ThemeFolder> folders;
    std::vector<std::string> parents;
};

// The key's whole value as a decimal integer, as g_key_file_get_integer
// reads it; `fallback` when it is missing or no such number. Read without a
// GError: a theme's hundreds of folders leave most of their keys out, and
// an error made for each costs more than the rest of the lookup.
int IntegerKey(GKeyFile* file, const char* group, const char* key, int fallback)
{
    const std::string value = glib::TakeString(g_key_file_get_value(file, group, key, nullptr));
    if (value.empty())
        return fallback;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    while (*end == ' ' || *end == '\t')
        ++end;
    if (errno != 0 || end == value.c_str() || *end != '\0' || number < INT_MIN || number > INT_MAX)
        return fallback;
    return static_cast<int>(number);
}

// A missing key gives an empty list, and empty items, as a trailing comma could leave, are
// dropped.
std::vector<std::string> ListKey(GKeyFile* file, const char* group, const char* key)
{
    std::vector<std::string> values;
    glib::StrvPtr list(g_key_file_get_string_list(file, group, key, nullptr, nullptr));
    for (gchar** item = list.get(); item != nullptr && *item != nullptr; ++item)
        if (**item != '\0')
            values.emplace_back(*item);
    return values;
}

// The theme's description: the first index.theme among the theme folders.
std::optional<Theme> LoadTheme(const IconSearchPath& search, const std::string& name,
                               FileStamps* stamps)
{
    for (const std::string& base : search.themeFolders) {
        std::string index = base + "/" + name + "/index.theme";
        // Stamped before the load, so an index that is missing here counts too: if it appears
        // later, it could take precedence over the one found in a later theme folder.
        stamps->Add(index);
        glib::KeyFilePtr file(g_key_file_new());
        g_key_file_set_list_separator(file.get(), ',');  // the theme's lists use commas
        if (!LoadKeyFile(file.get(), index))
            continue;
        const char* group = "Icon Theme";
        Theme theme;
        theme.parents = ListKey(file.get(), group, "Inherits");
        for (const std::string& folder : ListKey(file.get(), group, "Directories")) {
            const char* g = folder.c_str();
            // A listed folder without a group of its own is skipped, and so is one for another
            // scale; a folder that gives no Scale counts as scale 1.
            if (!g_key_file_has_group(file.get(), g) || IntegerKey(file.get(), g, "Scale", 1) != 1)
                continue;
            ThemeFolder entry;
            entry.name = folder;
            entry.size = IntegerKey(file.get(), g, "Size", 0);
            // Size has to be read first, as it is the fallback for both limits: a scalable folder
            // with only Size=48 matches 48 and nothing else.
            entry.minSize = IntegerKey(file.get(), g, "MinSize", entry.size);
            entry.maxSize = IntegerKey(file.get(), g, "MaxSize", entry.size);
            entry.threshold = IntegerKey(file.get(), g, "Threshold", 2);
            std::string type =
                glib::TakeString(g_key_file_get_string(file.get(), g, "Type", nullptr));
            entry.type = type == "Fixed"      ? ThemeFolder::Type::fixed
                         : type == "Scalable" ? ThemeFolder::Type::scalable
                                              : ThemeFolder::Type::threshold;
            theme.folders.push_back(entry);
        }
        return theme;
    }
    return std::nullopt;
}

// A threshold folder of size 48 and threshold 2 takes requests from 46 to 50, both ends included.
bool Matches(const ThemeFolder& folder, int size)
{
    switch (folder.type) {
    case ThemeFolder::Type::fixed: return folder.size == size;
    case ThemeFolder::Type::scalable: return folder.minSize <= size && size <= folder.maxSize;
    case ThemeFolder::Type::threshold:
        return folder.size - folder.threshold <= size && size <= folder.size + folder.threshold;
    }
    return false;
}

// How far a folder is from the wanted size, 0 when it fits. A scalable folder of 16 to 128 is 128
// away from a request for 256.
int Distance(const ThemeFolder& folder, int size)
{
    switch (folder.type) {
    case ThemeFolder::Type::fixed: return std::abs(folder.size - size);
    case ThemeFolder::Type::scalable:
        return size < folder.minSize   ? folder.minSize - size
               : size > folder.maxSize ? size - folder.maxSize
                                       : 0;
    case ThemeFolder::Type::threshold:
        // Outside the threshold the distance is counted from the folder's size, not from the edge
        // of its range: size 48 with threshold 2 is 16 away from 64, not 14.
        return Matches(folder, size) ? 0 : std::abs(folder.size - size);
    }
    return INT_MAX;
}

constexpr const char* kExtensions[] = {".png", ".svg"};

// LookupIcon: an exact size match in any folder of the theme, else the
// nearest size. `bases` are the theme folders that hold the theme.
std::optional<std::string> LookupIcon(const std::vector<std::string>& bases, const Theme& theme,
                                      const std::string& themeName, const std::string& icon,
                                      int size)
{
    // Calls `found` with each icon file of the folders `wanted` takes, in
    // the theme's order; stops when it returns true.
    auto search = [&](auto wanted, auto found) {
        for (const ThemeFolder& folder : theme.folders) {
            if (!wanted(folder))
                continue;
            for (const std::string& base : bases)
                for (const char* extension : kExtensions) {
                    std::string file =
                        base + "/" + themeName + "/" + folder.name + "/" + icon + extension;
                    std::error_code error;
                    if (fs::is_regular_file(file, error) && found(folder, std::move(file)))
                        return;
                }
        }
    };
    // The folders of the size first (a theme has hundreds of folders, a few
    // of each size), then the nearest size among all of them.
    std::optional<std::string> match;
    search([&](const ThemeFolder& folder) { return Matches(folder, size); },
           [&](const ThemeFolder&, std::string file) {
               match = std::move(file);
               return true;
           });
    if (match)
        return match;
    std::optional<std::string> closest;
    int closestDistance = INT_MAX;
    search([](const ThemeFolder&) { return true; },
           [&](const ThemeFolder& folder, std::string file) {
               if (int distance = Distance(folder, size); distance < closestDistance) {
                   closest = std::move(file);
                   closestDistance = distance;
               }
               return false;
           });
    return closest;
}

// FindBestIcon over one theme and the themes it inherits (each once).
std::optional<std::string> FindInTheme(const IconSearchPath& search, const std::string& themeName,
                                       const std::vector<std::string>& names, int size,
                                       std::set<std::string>& visited, FileStamps* stamps)
{
    if (!visited.insert(themeName).second)
        return std::nullopt;
    std::optional<Theme> theme = LoadTheme(search, themeName, stamps);
    if (!theme)
        return std::nullopt;
    // The theme's toplevel folder in each theme folder: what an installer
    // changes (the freedesktop rules ask no more of a kept lookup). Only the
    // theme folders that hold it are searched: a theme has a few hundred
    // size folders, each looked into for every extension.
    std::vector<std::string> bases;
    for (const std::string& base : search.themeFolders) {
        const std::string top = base + "/" + themeName;
        stamps->Add(top);
        std::error_code error;
        if (fs::is_directory(top, error))
            bases.push_back(base);
    }
    for (const std::string& name : names)
        if (auto file = LookupIcon(bases, *theme, themeName, name, size))
            return file;
    for (const std::string& parent : theme->parents)
        if (auto file = FindInTheme(search, parent, names, size, visited, stamps))
            return file;
    return std::nullopt;
}

std::string ReadThemeOfSettings(const std::string& configHome, FileStamps* stamps)
{
    for (const char* toolkit : {"gtk-3.0", "gtk-4.0"}) {
        std::string settings = configHome + "/" + toolkit + "/settings.ini";
        stamps->AddFileOrFolder(settings);
        glib::KeyFilePtr file(g_key_file_new());
        if (!LoadKeyFile(file.get(), settings))
            continue;
        std::string theme = glib::TakeString(
            g_key_file_get_string(file.get(), "Settings", "gtk-icon-theme-name", nullptr));
        if (!theme.empty())
            return theme;
    }
    return {};
}

// The user's theme as the toolkit settings of each configuration folder
// name it, kept for the process: every icon lookup asks for the search
// path. Read again once a settings file it looked at (or the way to it)
// changed.
KeptReadings<std::string> gKeptThemes(8);

std::string ThemeOfSettings(const std::string& configHome)
{
    return gKeptThemes.Get(
        configHome, [&](FileStamps* stamps) { return ReadThemeOfSettings(configHome, stamps); });
}

}  // namespace

// The order of the folders is their precedence, as the lookups go through them from the front: the
// home folder's .icons, then dataHome, then each of dataDirs.
IconSearchPath IconSearchPathFor(const std::string& home, const XdgDirs& dirs)
{
    IconSearchPath search;
    if (!home.empty())
        search.themeFolders.push_back(home + "/.icons");
    if (!dirs.dataHome.empty())
        search.themeFolders.push_back(dirs.dataHome + "/icons");
    for (const std::string& data : dirs.dataDirs) {
        search.themeFolders.push_back(data + "/icons");
        search.pixmapFolders.push_back(data + "/pixmaps");
    }
    // Read afresh on each call. The name becomes part of LookupKey, so after a change of theme a
    // new search path does not get the old theme's answer.
    search.userTheme = ThemeOfSettings(dirs.configHome);
    return search;
}

namespace {

// Tries the user's theme with its parents, then hicolor, then the pixmap folders. If hicolor was
// already reached by inheritance, visited makes the second call return at once.
std::optional<std::string> SearchIconFile(const IconSearchPath& search,
                                          const std::vector<std::string>& names, int size,
                                          FileStamps* stamps)
{
    std::set<std::string> visited;
    if (!search.userTheme.empty())
        if (auto file = FindInTheme(search, search.userTheme, names, size, visited, stamps))
            return file;
    if (auto file = FindInTheme(search, "hicolor", names, size, visited, stamps))
        return file;
    // All the folders are stamped before the first test, so an early return still leaves a stamp
    // for each one, and a file added to any of them later is noticed.
    for (const std::string& folder : search.pixmapFolders)
        stamps->Add(folder);
    for (const std::string& name : names)
        for (const std::string& folder : search.pixmapFolders)
            for (const char* extension : kExtensions) {
                std::string file = folder + "/" + name + extension;
                std::error_code error;
                if (fs::is_regular_file(file, error))
                    return file;
            }
    return std::nullopt;
}

// A lookup's answer with what it depended on, and when that was last
// looked at.
struct KeptIcon {
    FileStamps stamps;
    std::chrono::steady_clock::time_point looked;
    // nullopt is kept as an answer too, so an icon that was not found is not searched for on every
    // call.
    std::optional<std::string> file;
};
constexpr size_t kKeptIcons = 64;

// Atomic because Now reads it outside the lock of FindIconFile; nullptr stands for the steady
// clock.
std::atomic<IconThemeClock> gClock{nullptr};

std::chrono::steady_clock::time_point Now()
{
    IconThemeClock clock = gClock.load();
    return clock != nullptr ? clock() : std::chrono::steady_clock::now();
}

// Everything the answer depends on apart from the files. Size 48, theme T, one folder /i, no
// pixmap folders and the name app give "48|T|/i", a NUL, "||app", a NUL and "|". The NUL after
// each item keeps the lists {ab, c} and {a, bc} apart.
std::string LookupKey(const IconSearchPath& search, const std::vector<std::string>& names, int size)
{
    std::string key = std::to_string(size) + "|" + search.userTheme + "|";
    for (const auto* list : {&search.themeFolders, &search.pixmapFolders, &names}) {
        for (const std::string& item : *list)
            key += item + '\0';
        key += '|';
    }
    return key;
}

}  // namespace

std::optional<std::string> FindIconFile(const IconSearchPath& search,
                                        const std::vector<std::string>& names, int size)
{
    static std::mutex mutex;
    static std::map<std::string, KeptIcon> kept;
    const std::string key = LookupKey(search, names, size);
    const auto now = Now();
    // Held through the search as well, so the references into the map stay valid and two threads
    // do not search for the same icon at once; other lookups wait meanwhile.
    std::lock_guard<std::mutex> lock(mutex);
    auto found = kept.find(key);
    if (found != kept.end()) {
        KeptIcon& icon = found->second;
        // Within the interval the answer is given without touching the disk, so a change to a
        // theme can go unseen for that long.
        if (now - icon.looked < kIconThemeRecheck)
            return icon.file;
        if (icon.stamps.Unchanged()) {
            // Restarts the interval, so the stamps are not compared again on the very next call.
            icon.looked = now;
            return icon.file;
        }
    }
    // Only a new key can make the map grow, so refreshing a stale entry clears nothing. With 64
    // answers kept, the next new lookup empties the map and starts again with one.
    if (found == kept.end() && kept.size() >= kKeptIcons)
        kept.clear();
    KeptIcon& icon = kept[key];
    // Must come before the search: it drops the stamps of the previous one, and its start time
    // lets Unchanged refuse files that changed while the search ran.
    icon.stamps.Begin();
    icon.looked = now;
    icon.file = SearchIconFile(search, names, size, &icon.stamps);
    return icon.file;
}

void SetIconThemeClock(IconThemeClock clock) { gClock.store(clock); }

size_t IconSettingsReadCount() { return gKeptThemes.Reads(); }

}  // namespace macsys
