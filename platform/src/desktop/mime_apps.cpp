// The mime-apps rules over explicit XDG folders: see platform/MimeApps.h.
//
// The order of the rules follows GIO's g_app_info_get_default_for_type, so
// a sandboxed backend and the real desktop agree:
//  - the folders are searched as XDG_CONFIG_HOME, XDG_CONFIG_DIRS,
//    XDG_DATA_HOME/applications, XDG_DATA_DIRS/applications;
//  - in each folder the desktop-specific lists ("gnome-mimeapps.list" for
//    XDG_CURRENT_DESKTOP=GNOME) come before mimeapps.list, and a data folder's
//    old defaults.list counts as more [Default Applications];
//  - [Default Applications] are not subject to [Removed Associations];
//  - an association named in a folder for a desktop id that a folder of
//    higher precedence defines is ignored (that folder's entry speaks for it);
//  - the associations of the entries' MimeType keys are read from each
//    applications folder's mimeinfo.cache, never from the entries themselves;
//  - a desktop id is installed when one of the data folders holding it has an
//    installed entry for it, the first such folder winning. A Hidden entry
//    therefore does not hide the same id in a lower folder (the freedesktop
//    Desktop Entry rules say it should; GIO 2.74 does not, and this follows GIO).
// Within one folder, several entries claiming a type come in the order of the
// folder's mimeinfo.cache.
#include <platform/DesktopEntry.h>
#include <platform/MimeApps.h>

#include "desktop/file_stamps.h"
#include "desktop/glib_util.h"
#include "desktop/installed_application.h"
#include "desktop/key_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace macsys {
namespace {

constexpr const char* kMimeCache = "mimeinfo.cache";

using IdList = std::vector<std::string>;
using TypeMap = std::map<std::string, IdList>;  // content type -> desktop ids

// The MIME database facts the rules need: aliases and sub-class-of, as
// pairs of words that point into the files' texts, sorted by their first
// word for a binary search: a process that asks about one content type
// reads the thousand lines without a map node and a string for each.
struct MimeDatabase {
    using Pair = std::pair<std::string_view, std::string_view>;
    std::deque<std::string> texts;  // the files read; a deque, so the words stay put
    std::vector<Pair> aliases;      // alias -> canonical type, the one that holds last
    std::vector<Pair> parents;      // type -> parent type, in the order they were read

    std::string Unalias(const std::string& type) const
    {
        auto [first, last] = EqualRange(aliases, type);
        return first == last ? type : std::string(std::prev(last)->second);
    }

    // The parents of `type`, each once, in the order they were read.
    IdList ParentsOf(const std::string& type) const
    {
        IdList list;
        auto [first, last] = EqualRange(parents, type);
        for (auto it = first; it != last; ++it)
            if (std::find(list.begin(), list.end(), it->second) == list.end())
                list.emplace_back(it->second);
        return list;
    }

    // Sorts the pairs by their first word, keeping the order of the pairs
    // of one word.
    void Index()
    {
        auto byFirst = [](const Pair& a, const Pair& b) { return a.first < b.first; };
        std::stable_sort(aliases.begin(), aliases.end(), byFirst);
        std::stable_sort(parents.begin(), parents.end(), byFirst);
    }

private:
    static std::pair<std::vector<Pair>::const_iterator, std::vector<Pair>::const_iterator>
    EqualRange(const std::vector<Pair>& pairs, std::string_view word)
    {
        return std::equal_range(pairs.begin(), pairs.end(), Pair{word, {}},
                                [](const Pair& a, const Pair& b) { return a.first < b.first; });
    }
};

// Reads "first second" pairs, one a line, as the MIME database's aliases and
// subclasses files hold them, into *pairs; the text is kept in *texts.
void ReadPairs(const std::string& path, FileStamps* stamps, std::deque<std::string>* texts,
               std::vector<MimeDatabase::Pair>* pairs)
{
    stamps->AddFileOrFolder(path);
    std::optional<std::string> read = RegularFileText(path);
    if (!read || read->empty())
        return;
    const std::string& text = texts->emplace_back(std::move(*read));
    // The words of a line, split at blanks as `>>` would, without a stream
    // a line: the files hold a thousand lines and more.
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        std::string_view words[2];
        std::size_t found = 0, i = 0;
        while (found < 2 && i < line.size()) {
            while (i < line.size() && blank(line[i]))
                ++i;
            std::size_t start = i;
            while (i < line.size() && !blank(line[i]))
                ++i;
            if (i > start)
                words[found++] = line.substr(start, i - start);
        }
        if (found == 2)
            pairs->emplace_back(words[0], words[1]);
    }
}

std::vector<std::string> DataFolders(const XdgDirs& dirs)
{
    std::vector<std::string> folders{dirs.dataHome};
    folders.insert(folders.end(), dirs.dataDirs.begin(), dirs.dataDirs.end());
    return folders;
}

MimeDatabase ReadMimeDatabase(const XdgDirs& dirs, FileStamps* stamps)
{
    MimeDatabase db;
    // Lower folders first, so that a higher folder's alias, read later,
    // holds over theirs.
    const std::vector<std::string> folders = DataFolders(dirs);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        ReadPairs(*it + "/mime/aliases", stamps, &db.texts, &db.aliases);
    // Higher folders first: their parents come first in a type's list.
    for (const std::string& folder : folders)
        ReadPairs(folder + "/mime/subclasses", stamps, &db.texts, &db.parents);
    db.Index();
    return db;
}

void AppendUnique(IdList* list, const std::string& id)
{
    if (std::find(list->begin(), list->end(), id) == list->end())
        list->push_back(id);
}

bool Contains(const IdList& list, const std::string& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// One folder of the search: its mimeapps lists and, for a data folder, the
// desktop entries it holds.
struct Folder {
    TypeMap defaults, added, removed;            // by unaliased content type
    std::map<std::string, std::string> entries;  // desktop id -> file
    TypeMap claims;  // content type -> desktop ids whose MimeType lists it (from the index)
};

void ReadGroup(GKeyFile* file, const char* group, const MimeDatabase& db, TypeMap* into)
{
    gsize count = 0;
    glib::StrvPtr keys(g_key_file_get_keys(file, group, &count, nullptr));
    for (gsize i = 0; keys && i < count; ++i) {
        gsize n = 0;
        glib::StrvPtr ids(g_key_file_get_string_list(file, group, keys.get()[i], &n, nullptr));
        IdList& list = (*into)[db.Unalias(keys.get()[i])];
        for (gsize j = 0; ids && j < n; ++j) {
            if (ids.get()[j][0] != '\0')
                AppendUnique(&list, ids.get()[j]);
        }
    }
}

// A list that cannot be read (missing, unreadable, a dangling symlink, a FIFO, not
// a key file) contributes nothing, as readers of the freedesktop rules do.
void ReadMimeappsList(const std::string& path, bool defaultsOnly, const MimeDatabase& db,
                      Folder* folder, FileStamps* stamps)
{
    stamps->AddFileOrFolder(path);
    glib::KeyFilePtr file(g_key_file_new());
    if (!LoadKeyFile(file.get(), path))
        return;
    ReadGroup(file.get(), "Default Applications", db, &folder->defaults);
    if (defaultsOnly)
        return;
    ReadGroup(file.get(), "Added Associations", db, &folder->added);
    ReadGroup(file.get(), "Removed Associations", db, &folder->removed);
}

std::string Lowercase(std::string text)
{
    for (char& c : text)
        c = g_ascii_tolower(c);
    return text;
}

// Desktop ids of the entries below `root`: "kde/foo.desktop" is "kde-foo.desktop".
// Each folder scanned goes into `stamps` (when given): an entry added,
// removed or renamed changes its folder's times.
void ScanEntries(const std::string& root, const std::string& prefix, int depth,
                 std::map<std::string, std::string>* entries, FileStamps* stamps)
{
    if (depth > 8)
        return;  // a symlink loop, or no sane layout
    if (stamps != nullptr)
        stamps->Add(root);
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = root + "/" + name;
        fs::file_status status = fs::status(path, error);
        if (error)
            continue;  // dangling symlink
        if (fs::is_directory(status)) {
            ScanEntries(path, prefix + name + "-", depth + 1, entries, stamps);
        } else if (g_str_has_suffix(name.c_str(), ".desktop")) {
            entries->emplace(prefix + name, path);
        }
    }
}

// The MimeType keys of the entries of an applications folder, by content
// type, as update-desktop-database indexes them.
TypeMap ClaimsOfEntries(const std::map<std::string, std::string>& entries)
{
    TypeMap claims;
    for (const auto& [id, path] : entries) {
        glib::KeyFilePtr file(g_key_file_new());
        if (!LoadKeyFile(file.get(), path))
            continue;
        gsize n = 0;
        glib::StrvPtr types(g_key_file_get_string_list(
            file.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_MIME_TYPE, &n, nullptr));
        for (gsize i = 0; types && i < n; ++i) {
            if (types.get()[i][0] != '\0')
                AppendUnique(&claims[types.get()[i]], id);
        }
    }
    return claims;
}

Folder ReadFolder(const std::string& path, bool isData, const XdgDirs& dirs, const MimeDatabase& db,
                  FileStamps* stamps)
{
    Folder folder;
    for (const std::string& desktop : dirs.currentDesktops) {
        if (!desktop.empty())
            ReadMimeappsList(path + "/" + Lowercase(desktop) + "-mimeapps.list", false, db, &folder,
                             stamps);
    }
    ReadMimeappsList(path + "/mimeapps.list", false, db, &folder, stamps);
    if (isData) {
        ReadMimeappsList(path + "/defaults.list", true, db, &folder, stamps);
        ScanEntries(path, "", 0, &folder.entries, stamps);
        // The associations of the entries' MimeType keys come from the
        // folder's index, as GIO takes them: an entry that was never indexed
        // (or indexed before a change) is seen as the index says.
        glib::KeyFilePtr cache(g_key_file_new());
        stamps->AddFileOrFolder(path + "/" + kMimeCache);
        if (LoadKeyFile(cache.get(), path + "/" + kMimeCache))
            ReadGroup(cache.get(), "MIME Cache", db, &folder.claims);
    }
    return folder;
}

// Every folder of the search in precedence order; `firstData` is the index
// of XDG_DATA_HOME/applications.
struct Search {
    std::vector<Folder> folders;
    size_t firstData = 0;

    // An id that a data folder before `index` defines is masked in `index`.
    bool Masked(size_t index, const std::string& id) const
    {
        for (size_t i = firstData; i < index; ++i) {
            if (folders[i].entries.count(id))
                return true;
        }
        return false;
    }
};

Search ReadSearch(const XdgDirs& dirs, const MimeDatabase& db, FileStamps* stamps)
{
    Search search;
    search.folders.push_back(ReadFolder(dirs.configHome, false, dirs, db, stamps));
    for (const std::string& dir : dirs.configDirs)
        search.folders.push_back(ReadFolder(dir, false, dirs, db, stamps));
    search.firstData = search.folders.size();
    for (const std::string& dir : DataFolders(dirs))
        search.folders.push_back(ReadFolder(dir + "/applications", true, dirs, db, stamps));
    return search;
}

// The MIME database and the search folders as read for one set of XDG
// folders, with what the reading depended on, and the answers found in it
// by content type and PATH, each with what it depended on beyond the
// reading: the entries it loaded and the programs it looked for.
struct Reading {
    XdgDirs dirs;
    MimeDatabase db;
    Search search;
    FileStamps stamps;
    mutable KeptReadings<DesktopResult<std::string>> answers{64};
};

std::atomic<size_t> gReadings{0};
std::atomic<size_t> gAnswers{0};

// The reading of `dirs`, kept for the process: a lookup reads every
// mimeapps list, alias and subclass file and scans every applications
// folder, far more than the one stat a path it takes to see that none of
// them changed. A change to any of them (a list edited, an application
// installed or removed) makes the next lookup read them again.
std::shared_ptr<const Reading> CurrentReading(const XdgDirs& dirs)
{
    static std::mutex mutex;
    static std::shared_ptr<const Reading> kept;
    std::lock_guard<std::mutex> lock(mutex);
    if (kept && kept->dirs == dirs && kept->stamps.Unchanged())
        return kept;
    ++gReadings;
    auto reading = std::make_shared<Reading>();
    reading->dirs = dirs;
    reading->stamps.Begin();
    reading->db = ReadMimeDatabase(dirs, &reading->stamps);
    reading->search = ReadSearch(dirs, reading->db, &reading->stamps);
    kept = reading;
    return kept;
}

const IdList& Lookup(const TypeMap& map, const std::string& type)
{
    static const IdList none;
    auto it = map.find(type);
    return it == map.end() ? none : it->second;
}

// The candidates for one content type, best first.
IdList Candidates(const Search& search, const std::string& type, IdList* blocked)
{
    IdList hits;
    for (const Folder& folder : search.folders) {
        for (const std::string& id : Lookup(folder.defaults, type))
            AppendUnique(&hits, id);
    }
    for (size_t i = 0; i < search.folders.size(); ++i) {
        const Folder& folder = search.folders[i];
        auto usable = [&](const std::string& id) {
            return !search.Masked(i, id) && !Contains(*blocked, id) && !Contains(hits, id);
        };
        for (const std::string& id : Lookup(folder.added, type)) {
            if (usable(id))
                hits.push_back(id);
        }
        for (const std::string& id : Lookup(folder.removed, type)) {
            if (usable(id))
                blocked->push_back(id);
        }
        for (const std::string& id : Lookup(folder.claims, type)) {
            if (usable(id))
                hits.push_back(id);
        }
    }
    return hits;
}

// The first data folder that holds an installed entry for `id`; each
// entry and program looked at goes into `noted` when given.
DesktopResult<std::string> InstalledEntry(const Search& search, const std::string& id,
                                          FileStamps* noted)
{
    DesktopError error = DesktopError::notFound;
    for (size_t i = search.firstData; i < search.folders.size(); ++i) {
        auto it = search.folders[i].entries.find(id);
        if (it == search.folders[i].entries.end())
            continue;
        if (noted != nullptr)
            noted->Add(it->second);
        auto entry = LoadDesktopEntry(it->second);
        if (entry.ok() && IsInstalledApplication(entry.value, noted))
            return {DesktopError::none, it->second};
        error = DesktopError::notAnApplication;
    }
    return {error, {}};
}

std::vector<std::string> LineageOf(const MimeDatabase& db, const std::string& contentType)
{
    std::vector<std::string> lineage{db.Unalias(contentType)};
    for (size_t i = 0; i < lineage.size(); ++i) {
        for (const std::string& parent : db.ParentsOf(lineage[i]))
            AppendUnique(&lineage, db.Unalias(parent));
    }
    return lineage;
}

std::vector<std::string> SplitPathList(const char* value)
{
    std::vector<std::string> list;
    if (!value)
        return list;
    glib::StrvPtr parts(g_strsplit(value, ":", -1));
    for (gchar** p = parts.get(); *p; ++p) {
        // The freedesktop base-directory rules ignore relative entries.
        if (g_path_is_absolute(*p))
            list.push_back(*p);
    }
    return list;
}

std::string AbsoluteOr(const char* value, const std::string& fallback)
{
    return value && g_path_is_absolute(value) ? std::string(value) : fallback;
}

}  // namespace

XdgDirs XdgDirs::FromEnvironment()
{
    const char* home = g_getenv("HOME");
    const std::string homeDir = home ? home : g_get_home_dir();
    XdgDirs dirs;
    dirs.configHome = AbsoluteOr(g_getenv("XDG_CONFIG_HOME"), homeDir + "/.config");
    dirs.dataHome = AbsoluteOr(g_getenv("XDG_DATA_HOME"), homeDir + "/.local/share");
    dirs.configDirs = SplitPathList(g_getenv("XDG_CONFIG_DIRS"));
    if (dirs.configDirs.empty())
        dirs.configDirs = {"/etc/xdg"};
    dirs.dataDirs = SplitPathList(g_getenv("XDG_DATA_DIRS"));
    if (dirs.dataDirs.empty())
        dirs.dataDirs = {"/usr/local/share", "/usr/share"};
    if (const char* desktops = g_getenv("XDG_CURRENT_DESKTOP")) {
        glib::StrvPtr parts(g_strsplit(desktops, ":", -1));
        for (gchar** p = parts.get(); *p; ++p) {
            if (**p)
                dirs.currentDesktops.push_back(*p);
        }
    }
    return dirs;
}

std::vector<std::string> ContentTypeLineage(const XdgDirs& dirs, const std::string& contentType)
{
    return LineageOf(CurrentReading(dirs)->db, contentType);
}

namespace {

DesktopResult<std::string> DefaultOf(const Reading& reading, const std::string& contentType,
                                     FileStamps* noted)
{
    IdList blocked;  // kept from a type to its parents, as GIO keeps it
    for (const std::string& type : LineageOf(reading.db, contentType)) {
        for (const std::string& id : Candidates(reading.search, type, &blocked)) {
            auto entry = InstalledEntry(reading.search, id, noted);
            if (entry.ok())
                return entry;
        }
    }
    return {DesktopError::noApplication, {}};
}

std::string ProgramSearchPath()
{
    const char* path = g_getenv("PATH");
    return path != nullptr ? path : "";
}

}  // namespace

size_t MimeAppsReadingCount() { return gReadings.load(); }
size_t MimeAppsAnswerCount() { return gAnswers.load(); }

DesktopResult<std::string> FindDefaultApplication(const XdgDirs& dirs,
                                                  const std::string& contentType)
{
    if (contentType.empty())
        return {DesktopError::badArgument, {}};
    const std::shared_ptr<const Reading> reading = CurrentReading(dirs);
    return reading->answers.Get(contentType + '\0' + ProgramSearchPath(), [&](FileStamps* noted) {
        ++gAnswers;
        return DefaultOf(*reading, contentType, noted);
    });
}

DesktopError WriteMimeInfoCache(const std::string& applicationsFolder)
{
    std::map<std::string, std::string> entries;
    ScanEntries(applicationsFolder, "", 0, &entries, nullptr);
    std::string text = "[MIME Cache]\n";
    for (const auto& [type, ids] : ClaimsOfEntries(entries)) {
        text += type + "=";
        for (const std::string& id : ids)
            text += id + ";";
        text += "\n";
    }
    const std::string path = applicationsFolder + "/" + kMimeCache;
    if (!g_file_set_contents(path.c_str(), text.data(), gssize(text.size()), nullptr))
        return DesktopError::notFound;
    return DesktopError::none;
}

DesktopResult<std::string> FindDesktopEntry(const XdgDirs& dirs, const std::string& desktopId)
{
    if (desktopId.empty() || desktopId.find('/') != std::string::npos)
        return {DesktopError::badArgument, {}};
    return InstalledEntry(CurrentReading(dirs)->search, desktopId, nullptr);
}

}  // namespace macsys
